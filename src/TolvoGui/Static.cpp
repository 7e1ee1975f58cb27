#include "TolvoGui/Static.h"

#include "Platform/Module.h"
#include "TolvoGui/ResourceIds.h"
#include "TolvoGui/Skin.h"
#include "TolvoGui/SkinBitmaps.h"

namespace
{
constexpr size_t kMaxTextLength = 255;
} // namespace

void ReadStaticTextStyle(const char* section, const char* key, COLORREF& colour, int& height)
{
    colour = ReadSkinColourOr(section, PropertyKey(key, "Color").c_str(), colour);
    height = ReadTextHeight(section, key, height).value_or(height);
}

void CreateSkinStatic(TH_Static& label, const TSkinContext& skin, const char* key, TLabelSetup setup,
                      Placement placement)
{
    const DWORD unwanted = setup.style & LabelStyle::Notify ? 0 : SS_NOTIFY;
    const DWORD windowStyle = (kControlWindowStyle & ~unwanted) | setup.windowStyle;
    if (const std::optional<CRect> rect = CreateSkinWindow(label, skin, key, setup.id, placement, windowStyle))
    {
        ReadStaticTextStyle(skin.section, key, setup.colour, setup.fontHeight);
        label.Setup(setup, skin.normal, *rect);
    }
}

void TH_Static::Setup(const TLabelSetup& setup, const CDIB* skin, const CRect& rect)
{
    m_setup = setup;
    m_fillColour = kDefaultFillColour;
    if (skin)
        m_image = CutSkinImage(skin, rect);
    m_font = MakeFont(setup.fontHeight, Has(LabelStyle::NormalWeight) ? FW_DONTCARE : FW_BOLD);
    SetText(setup.text.empty() && Has(LabelStyle::WindowText) ? CStatic::GetText() : setup.text);
}

void TH_Static::PlaceInDialogFrame(const CRect& rect, bool repaint)
{
    PlaceControl(*this, rect, Placement::StandardFrame, repaint);
}

void TH_Static::SetText(const char* text)
{
    m_setup.text = std::string_view(text ? text : "").substr(0, kMaxTextLength);
    Invalidate(false);
}

LRESULT TH_Static::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message)
    {
    case WM_PAINT:
        OnPaint();
        return 0;
    case WM_SETTEXT:
        SetText(reinterpret_cast<const char*>(lParam));
        return TRUE;
    case WM_TIMER:
        if (wParam == kTickerTimer)
            OnTickerTimer();
        return 0;
    case WM_MOUSEMOVE:
        OnMouseMove(CPoint::FromParam(lParam));
        return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
        Default(message, wParam, lParam);
        OnMouseButton(message == WM_LBUTTONDOWN);
        return 0;
    case WM_CAPTURECHANGED:
        m_mouseHeld = false;
        break;
    }
    return CStatic::WindowProc(message, wParam, lParam);
}

void TH_Static::OnMouseButton(bool down)
{
    if (down)
    {
        if (!HasCapture())
            SetCapture();
        m_mouseHeld = true;
    }
    else if (m_mouseHeld)
    {
        ReleaseMouse(*this);
        RedrawWindow();
    }
}

void TH_Static::OnMouseMove(CPoint point)
{
    if (Has(LabelStyle::HandCursor))
    {
        const char* name = MAKEINTRESOURCEA(IDC_LABEL_HAND);
        SetCursor(LoadCursorA(FindResourceHandle(name, RT_GROUP_CURSOR), name));
    }
    PostMouseMove(*this, m_setup.id, point);
}
