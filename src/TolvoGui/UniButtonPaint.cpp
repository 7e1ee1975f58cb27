#include "TolvoGui/UniButton.h"

namespace
{
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr int kTextDrop = 2;
constexpr double kTextWidthShare = 0.95;

/// The image's size in the corner of `client` that the style names.
CRect Aligned(const CRect& client, const CDIB& image, uint32_t style)
{
    if (image.IsEmpty())
        return client;
    const CPoint corner(style & ButtonStyle::AlignRight ? client.right - image.GetWidth() : client.left,
                        style & ButtonStyle::AlignBottom ? client.bottom - image.GetHeight() : client.top);
    return {corner, image.GetSize()};
}

COLORREF PressedTextColourOf(uint32_t style)
{
    if (style & ButtonStyle::PressedTextGreen)
        return RGB(0, 255, 0);
    return style & ButtonStyle::PressedTextWhite ? kWhite : RGB(0, 0, 0);
}

void DrawFocusMarks(HDC dc, const CRect& button)
{
    const CPen pen = MakePen(2, kWhite);
    const CSelection selection(dc, pen);
    const CRect inner = button.Deflated({1, 1, 1, 1});
    const CSize arm(button.Width() / 6, button.Height() / 6);
    for (const auto& [x, armX] : {std::pair(inner.left, arm.cx), std::pair(inner.right, -arm.cx)})
    {
        for (const auto& [y, armY] : {std::pair(inner.top, arm.cy), std::pair(inner.bottom, -arm.cy)})
        {
            DrawLine(dc, CPoint(x, y), CPoint(x + armX, y));
            DrawLine(dc, CPoint(x, y), CPoint(x, y + armY));
        }
    }
}
} // namespace

CRect TH_UniButton::GetButtonRect() const
{
    // A button that was never set up has no part that reacts.
    if (!m_font)
        return {};
    if (Has(ButtonStyle::Transparent))
        return Aligned(GetClientRect(), RestingImage(), m_setup.style);
    if (Has(ButtonStyle::SizeToImage))
        return RestingImage().IsEmpty() ? kUnplacedRect : CRect({}, RestingImage().GetSize());
    if (Has(ButtonStyle::Background))
        return Aligned(GetClientRect(), m_pressedImage, m_setup.style);
    return GetClientRect();
}

const CDIB& TH_UniButton::StateImage() const
{
    if (!m_pressed)
        return m_hovering && !m_hoverImage.IsEmpty() ? m_hoverImage : RestingImage();
    return m_pressedVariant && !m_pressedVariantImage.IsEmpty() ? m_pressedVariantImage : m_pressedImage;
}

void TH_UniButton::OnPaint()
{
    const CPaintDC dc(Handle());
    const CRect button = GetButtonRect();
    if (Has(ButtonStyle::Transparent))
    {
        if (m_enabled)
            StateImage().DrawTransparent(dc, button.TopLeft());
        return;
    }
    if (Has(ButtonStyle::Background) && !std::exchange(m_backgroundCaptured, true))
        CopyParentPixels(*this, dc, button);

    const CMemoryDC canvas(dc, GetClientRect().Size());
    DrawFace(canvas);
    if (m_focused)
        DrawFocusMarks(canvas, button);
    if (m_hasText)
        DrawCaption(canvas);
    canvas.CopyTo(dc, button);
}

void TH_UniButton::DrawFace(HDC dc) const
{
    if (!m_enabled)
    {
        if (m_disabledImage.IsEmpty())
            RestingImage().DrawGrey(dc);
        else
            m_disabledImage.DrawAt(dc);
    }
    else if (m_pressed && m_noPressedImage && !m_pressedVariant && !Has(ButtonStyle::Background))
    {
        RestingImage().DrawAt(dc);
        CRect edge = GetButtonRect();
        DrawEdge(dc, &edge, EDGE_SUNKEN, BF_RECT);
    }
    else
    {
        StateImage().DrawAt(dc);
    }
}

void TH_UniButton::DrawCaption(HDC dc) const
{
    const CSelection selection(dc, m_font);
    SetBkMode(dc, TRANSPARENT);

    // The dots take the place of two characters, or of three when the text is about as long as it may be.
    CRect area = GetButtonRect().Deflated(m_setup.textMargins);
    const int length = static_cast<int>(m_setup.text.size());
    const int kept = length - (m_setup.text.size() + 1 >= kMaxTextLength ? 3 : 2);
    const int maxWidth = static_cast<int>(kTextWidthShare * area.Width() + 0.5);
    const std::string text = ShortenToFit(dc, m_setup.text, kept, maxWidth);

    const CSize extent = MeasureText(dc, text);
    area.top += area.Height() / 2 - extent.cy / 2 + 1;
    if (!Has(ButtonStyle::TextNotCentred))
        area.left += area.Width() / 2 - extent.cx / 2;
    area = area + m_setup.textOffset;

    const COLORREF colour =
        m_pressed && Has(ButtonStyle::PressedTextColour) ? PressedTextColourOf(m_setup.style) : m_textColour;
    const CRect drop = m_pressed && Has(ButtonStyle::PressedTextDrop) ? CRect(0, kTextDrop, 0, kTextDrop) : CRect();
    if (Has(ButtonStyle::FormattedText))
    {
        if (Has(ButtonStyle::TextShadow))
        {
            area = area.Deflated(drop);
            DrawTextIn(dc, area, text, kWhite, DT_LEFT);
        }
        DrawTextIn(dc, area.Deflated(drop), text, colour, DT_LEFT);
        return;
    }
    if (Has(ButtonStyle::TextShadow))
        DrawTextAt(dc, area.TopLeft(), text, kWhite);
    DrawTextAt(dc, area.Deflated(drop).TopLeft() - CPoint(1, 1), text, colour);
}
