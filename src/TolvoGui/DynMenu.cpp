/*
 * Builds an owner-drawn popup menu whose item data are pointers to texts that the object itself
 * holds. Appending stores the text and passes its address to Windows, which returns it when an
 * item is to be measured or drawn. The object must therefore outlive the use of its menu. Colours
 * and fonts are read at drawing time from the normal or the selected look.
 */
#include "TolvoGui/DynMenu.h"

#include <cstdlib>

namespace
{
constexpr int kDefaultTextHeight = 11;
constexpr CSize kSeparatorSize(50, 10);
constexpr COLORREF kGreyedColour = RGB(128, 128, 128);
constexpr const char* kCheckMark = " >";

/// The indent leaves room for the check mark.
std::string IndentedText(ULONG_PTR itemData)
{
    return std::string("     ") + (itemData ? reinterpret_cast<const char*>(itemData) : "");
}
} // namespace

CDynMenu::CDynMenu()
{
    SetTextHeights(kDefaultTextHeight, kDefaultTextHeight);
}

bool CDynMenu::CreatePopup()
{
    // This frees the texts that the items of the previous menu point to, so that menu must no
    // longer be measured or drawn.
    m_texts.clear();
    return CreatePopupMenu();
}

void CDynMenu::SetTextColors(COLORREF text, COLORREF selectedText)
{
    m_normal.text = text;
    m_selected.text = selectedText;
}

void CDynMenu::SetBkColors(COLORREF background, COLORREF selectedBackground)
{
    m_normal.background = background;
    m_selected.background = selectedBackground;
}

void CDynMenu::SetTextHeights(int height, int selectedHeight)
{
    // A negative height asks GDI for a character height, a positive one for a cell height.
    m_normal.font = MakeFont(-height, FW_NORMAL);
    m_altFont = MakeFont(-height, FW_NORMAL);
    m_selected.font = MakeFont(-selectedHeight, FW_NORMAL);
}

const char* CDynMenu::Keep(const char* text)
{
    // A list never moves its elements, so earlier pointers stay valid as texts are added. A vector
    // would move short strings along with their characters.
    return m_texts.emplace_back(text ? text : "").c_str();
}

bool CDynMenu::AppendItem(UINT flags, UINT_PTR id, const char* text)
{
    return AppendMenuA(Handle(), flags | MF_OWNERDRAW, id, Keep(text));
}

void CDynMenu::MeasureItem(MEASUREITEMSTRUCT* item)
{
    // Selection can change the font but not the item's size, so the taller font decides. Font
    // heights may be negative, hence the absolute values.
    const bool selectedIsTaller = std::abs(GetFontHeight(m_selected.font)) > std::abs(GetFontHeight(m_normal.font));
    const CSelection selection(m_measureDC, selectedIsTaller ? m_selected.font : m_normal.font);
    const CSize size = item->itemID == 0 ? kSeparatorSize : MeasureText(m_measureDC, IndentedText(item->itemData));
    item->itemWidth = size.cx;
    item->itemHeight = size.cy;
}

void CDynMenu::DrawItem(DRAWITEMSTRUCT* item)
{
    const CRect rect = item->rcItem;
    if (item->itemID == 0)
    {
        const int middle = (rect.top + rect.bottom) / 2;
        FillSolidRect(item->hDC, rect, m_normal.background);
        FillSolidRect(item->hDC, CRect(rect.left, middle, rect.right, middle + 1), m_normal.text);
    }
    else if (item->itemAction & (ODA_DRAWENTIRE | ODA_SELECT))
    {
        DrawEntry(*item, item->itemState & ODS_SELECTED ? m_selected : m_normal);
    }
}

void CDynMenu::DrawEntry(const DRAWITEMSTRUCT& item, const TLook& look) const
{
    const CSelection selection(item.hDC, m_useAltFont ? m_altFont : look.font);
    const COLORREF previousColour = GetTextColor(item.hDC);
    const COLORREF colour = item.itemState & ODS_GRAYED ? kGreyedColour : look.text;

    FillSolidRect(item.hDC, item.rcItem, look.background);
    // The check mark lies under the leading blanks of the text drawn after it; an opaque
    // background would wipe it out.
    SetBkMode(item.hDC, TRANSPARENT);
    if (item.itemState & ODS_CHECKED)
        DrawTextIn(item.hDC, item.rcItem, kCheckMark, colour, DT_VCENTER);
    DrawTextIn(item.hDC, item.rcItem, IndentedText(item.itemData), colour, DT_VCENTER);
    SetTextColor(item.hDC, previousColour);
}
