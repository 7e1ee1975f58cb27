#pragma once

#include "Platform/Gdi.h"
#include "Platform/Menu.h"

#include <list>
#include <string>

/// A popup menu that draws its items in a skin's colours. An item with id 0 is a separator.
class CDynMenu : public CMenu
{
public:
    CDynMenu();

    /// Replaces the menu by a new, empty one.
    bool CreatePopup();

    void SetTextColors(COLORREF text, COLORREF selectedText);
    void SetBkColors(COLORREF background, COLORREF selectedBackground);
    /// The heights of the characters, in pixels.
    void SetTextHeights(int height, int selectedHeight);
    /// Gives every item, selected or not, one font.
    void SetUseAltFont(bool use) { m_useAltFont = use; }

    // Flags and answers are those of Windows' functions. The menu keeps a copy of the text.
    bool AppendItem(UINT flags, UINT_PTR id, const char* text);
    bool InsertItem(UINT position, UINT flags, UINT_PTR id, const char* text);
    bool ModifyItem(UINT position, UINT flags, UINT_PTR id, const char* text);

    /// Appends the entries of another menu, sharing its submenus.
    void CopyFrom(HMENU source);

    void MeasureItem(MEASUREITEMSTRUCT* item) override;
    void DrawItem(DRAWITEMSTRUCT* item) override;

private:
    struct TLook
    {
        COLORREF text = 0;
        COLORREF background = 0;
        CFont font;
    };

    const char* Keep(const char* text);
    void DrawEntry(const DRAWITEMSTRUCT& item, const TLook& look) const;

    TLook m_normal;
    TLook m_selected;
    CFont m_altFont;
    bool m_useAltFont = false;
    CMemoryDC m_measureDC;
    std::list<std::string> m_texts; ///< The items point into these.
};
