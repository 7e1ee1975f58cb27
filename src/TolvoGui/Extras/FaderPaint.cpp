#include "TolvoGui/Extras/Fader.h"

namespace
{
constexpr COLORREF kBorderColour = RGB(50, 50, 50);
constexpr COLORREF kBorderAtStartColour = RGB(240, 13, 13);
constexpr COLORREF kEmptyColour = RGB(190, 190, 190);
constexpr COLORREF kWedgeColour = RGB(255, 0, 0);
constexpr COLORREF kMarkerColour = RGB(0, 0, 0);
constexpr int kNearStart = 2;
constexpr int kWedgeReach = 3;
} // namespace

void TH_Fader::OnPaint()
{
    const CPaintDC dc(Handle());
    const CRect client = GetClientRect();
    const HDC canvas = m_canvas ? *m_canvas : m_canvas.emplace(dc, client.Size());
    DrawBackground(canvas);
    if (m_showFill && Has(FaderStyle::Meter))
        DrawMeter(canvas);
    else if (m_showFill)
        DrawFill(canvas);
    DrawThumb(canvas);
    m_canvas->CopyTo(dc, client);
}

void TH_Fader::DrawBackground(HDC dc)
{
    const CRect client = GetClientRect();
    if (Has(FaderStyle::ParentBackground))
    {
        if (!m_parentPixels)
            CopyParentPixels(*this, m_parentPixels.emplace(dc, client.Size()), client);
        m_parentPixels->CopyTo(dc, client);
        return;
    }
    if (m_fillColour)
        FillSolidRect(dc, client, *m_fillColour);
    if (Has(FaderStyle::UnstretchedBackground))
        m_background.DrawAt(dc);
    else
        m_background.Draw(dc, m_track, {}, true);
}

void TH_Fader::DrawFill(HDC dc) const
{
    const auto [first, last] = std::minmax({PixelOfValue(m_setup.defaultValue), PixelOfValue(m_value)});
    const CRect bar = IsHorizontal() ? CRect(first, 0, last, m_track.bottom) : CRect(0, first, m_track.right, last);
    if (!bar.IsEmpty())
        m_fillImage.Draw(dc, bar, CPoint(bar.left, m_fillImage.GetHeight() - bar.bottom));
}

void TH_Fader::DrawMeter(HDC dc) const
{
    const int thumb = PixelOfValue(m_value);
    const bool atDefault = thumb == PixelOfValue(m_setup.defaultValue);
    const CRect inner = m_track.Deflated({1, 1, 1, 1});
    const bool warn = Has(FaderStyle::RedBorderAtStart) && thumb < kNearStart;
    FillSolidRect(dc, m_track, warn ? kBorderAtStartColour : kBorderColour);
    FillSolidRect(dc, inner, kEmptyColour);
    if (thumb > inner.left)
        FillSolidRect(dc, CRect(inner.left, inner.top, std::min<int>(thumb, inner.right), inner.bottom),
                      atDefault ? m_barDefaultColour.value_or(m_barColour) : m_barColour);

    const auto drawColumn = [&](int offset, COLORREF colour) {
        const int x = thumb + offset;
        FillSolidRect(dc, CRect(x, inner.top + std::abs(offset), x + 1, inner.bottom), colour);
    };
    if (Has(FaderStyle::WedgeMarker))
    {
        for (int offset = -kWedgeReach; offset <= kWedgeReach; ++offset)
            drawColumn(offset, kWedgeColour);
    }
    else if (!atDefault && thumb != 0)
    {
        drawColumn(0, kMarkerColour);
    }
}

void TH_Fader::DrawThumb(HDC dc) const
{
    const CRect rect = GetThumbRect();
    if (Has(FaderStyle::ThumbIsTrack))
    {
        m_thumb.Draw(dc, rect, CPoint(rect.left, m_thumb.GetHeight() - rect.bottom));
        return;
    }

    const CDIB& resting = m_value == m_setup.defaultValue && !m_thumbAtDefault.IsEmpty() ? m_thumbAtDefault : m_thumb;
    (m_blinkPhase ? m_blinkImage : resting).DrawTransparent(dc, rect.TopLeft());
    if (!m_enabled)
        m_disabledOverlay.DrawTransparent(dc, rect.TopLeft());
}
