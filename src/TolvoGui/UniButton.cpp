#include "TolvoGui/UniButton.h"

#include "TolvoGui/SkinBitmaps.h"

#include <bit>

namespace
{
int FontHeightOf(uint32_t style)
{
    constexpr int kSmallest = 8;
    constexpr int kLargest = 14;
    const uint32_t heightBits = (style / ButtonStyle::FontHeight8) % (2u << (kLargest - kSmallest));
    return heightBits != 0 ? kSmallest + std::bit_width(heightBits) - 1 : kLargest;
}
} // namespace

void CreateSkinUniButton(TH_UniButton& button, const TSkinContext& skin, const char* key, UINT id, uint32_t style,
                         const CDIB* hoverSkin, CPoint textOffset, Placement placement)
{
    if (const std::optional<CRect> rect = CreateSkinWindow(button, skin, key, id, placement))
    {
        button.SetupFromSkin({.id = id, .style = style, .textOffset = textOffset}, {skin.normal, skin.pressed}, *rect);
        button.SetHoverImage(hoverSkin, *rect);
    }
}

void TH_UniButton::ApplySetup(const TButtonSetup& setup)
{
    m_setup = setup;
    m_hasText = !setup.text.empty() || Has(ButtonStyle::WindowText);
    StoreText(m_hasText && setup.text.empty() ? GetText().c_str() : setup.text.c_str());

    m_fontHeight = FontHeightOf(setup.style);
    if (!m_font)
        m_font = MakeFont(m_fontHeight, FW_NORMAL);
    m_imageSet = 0;
}

void TH_UniButton::SetupFromSkin(const TButtonSetup& setup, const TButtonSources<const CDIB*>& skins, const CRect& rect)
{
    ApplySetup(setup);
    m_imageSets = {CutSkinImage(skins.normal, rect), CutSkinImage(skins.set1, rect), CutSkinImage(skins.set2, rect)};
    m_pressedImage = CutSkinImage(skins.pressed, rect);
    m_noPressedImage = !skins.pressed;
    m_disabledImage = CutSkinImage(skins.disabled ? skins.disabled : skins.normal, rect);
}

void TH_UniButton::SetHoverImage(const CDIB* hoverSkin, const CRect& rect)
{
    if (hoverSkin)
        m_hoverImage = CutSkinImage(hoverSkin, rect);
}

void TH_UniButton::PlaceInDialogFrame(const CRect& rect, bool repaint)
{
    PlaceControl(*this, rect, Placement::DialogFrame, repaint);
}

void TH_UniButton::PlaceInBorder(const CRect& rect, bool repaint)
{
    PlaceControl(*this, rect, Placement::Border, repaint);
}

void TH_UniButton::SetState(bool on)
{
    if (!Has(ButtonStyle::Toggle))
        return;
    m_pressed = m_toggledOn = on;
    Invalidate(false);
}

int TH_UniButton::GetState() const
{
    return Has(ButtonStyle::Toggle) ? m_toggledOn : -1;
}

void TH_UniButton::StoreText(const char* text)
{
    m_setup.text = std::string_view(text ? text : "").substr(0, kMaxTextLength);
    Invalidate(false);
}

void TH_UniButton::SetFocused(bool focused)
{
    m_focused = focused;
    Invalidate(false);
}

LRESULT TH_UniButton::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message)
    {
    case WM_PAINT:
        OnPaint();
        return 0;
    case WM_MOUSEMOVE:
        OnMouseMove(CPoint::FromParam(lParam), wParam & MK_LBUTTON);
        break;
    case WM_CAPTURECHANGED:
        OnCaptureChanged();
        break;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        OnFocusChanged(message == WM_SETFOCUS);
        break;
    case WM_TIMER:
        if (wParam == GetId() && Has(ButtonStyle::AutoRepeat | ButtonStyle::FastRepeat))
            OnRepeatTimer();
        return 0;
    case WM_ENABLE:
        m_enabled = wParam != 0;
        Invalidate(false);
        return 0;
    case BM_SETCHECK:
        if (wParam == BST_CHECKED || wParam == BST_UNCHECKED)
            SetState(wParam == BST_CHECKED);
        return 0;
    case BM_GETCHECK:
        return m_toggledOn;
    case WM_SETTEXT:
        StoreText(reinterpret_cast<const char*>(lParam));
        return TRUE;
    }
    return HandleMouse(message, CPoint::FromParam(lParam)) ? 0 : CStatic::WindowProc(message, wParam, lParam);
}
