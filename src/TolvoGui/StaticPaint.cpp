#include "TolvoGui/Static.h"

#include <mmsystem.h>

#include <ranges>

namespace
{
// A cycle of the ticker, in milliseconds: a pause, then a character a step for the rest of the span.
constexpr DWORD kTickerDelay = 5000;
constexpr DWORD kTickerStep = 300;
constexpr DWORD kTickerSpan = 15000;

constexpr COLORREF kShadowColour = RGB(255, 255, 255);
/// From the shadow to the text.
constexpr CPoint kTextShift(-1, -1);
constexpr int kLeftMargin = 2;

int Centred(int room, int extent)
{
    return room / 2 - extent / 2 + 1;
}

void FillStock(HDC dc, const CRect& rect, int brush)
{
    FillRect(dc, &rect, static_cast<HBRUSH>(GetStockObject(brush)));
}
} // namespace

void TH_Static::OnPaint()
{
    const CPaintDC dc(Handle());
    const CRect client = GetClientRect();
    const HDC canvas = m_canvas ? *m_canvas : m_canvas.emplace(dc, client.Size());
    DrawBackground(canvas, client);

    const CSelection selection(canvas, m_font);
    SetBkMode(canvas, TRANSPARENT);
    if (Has(LabelStyle::MultiLine))
    {
        if (Has(LabelStyle::Shadow))
            DrawLines(canvas, client, kShadowColour, {});
        DrawLines(canvas, client, m_setup.colour, kTextShift);
    }
    else
    {
        DrawSingleLine(canvas, client);
    }
    m_canvas->CopyTo(dc, client);
}

void TH_Static::DrawBackground(HDC dc, const CRect& client)
{
    if (Has(LabelStyle::ParentBackground))
    {
        if (!m_parentPixels)
            CopyParentPixels(*this, m_parentPixels.emplace(dc, client.Size()), client);
        m_parentPixels->CopyTo(dc, client);
    }
    else if (Has(LabelStyle::BlackBackground))
        FillStock(dc, client, BLACK_BRUSH);
    else if (Has(LabelStyle::ColourBackground))
        FillSolidRect(dc, client, m_fillColour);
    else if (m_image && !m_image->IsEmpty())
        m_image->Draw(dc, client);
    else
        FillStock(dc, client, LTGRAY_BRUSH);
}

void TH_Static::DrawSingleLine(HDC dc, const CRect& client)
{
    const std::string text = FitText(dc, client.Width());
    const CSize extent = MeasureText(dc, text);
    CPoint position(kLeftMargin, Centred(client.Height(), extent.cy));
    if (GetStyle() & SS_CENTER)
        position.x = Centred(client.Width(), extent.cx);
    else if (GetStyle() & SS_RIGHT)
        position.x = client.right - extent.cx;

    if (Has(LabelStyle::Shadow))
        DrawTextAt(dc, position, text, kShadowColour);
    DrawTextAt(dc, position + kTextShift, text, m_setup.colour);
}

void TH_Static::DrawLines(HDC dc, const CRect& client, COLORREF colour, CPoint shift) const
{
    const bool centred = GetStyle() & (SS_CENTER | SS_RIGHT);
    int top = client.top;
    for (const auto piece : std::views::split(m_setup.text, '\n'))
    {
        const std::string_view line(piece.begin(), piece.end());
        const int left = centred ? Centred(client.Width(), MeasureText(dc, line).cx) : kLeftMargin;
        DrawTextAt(dc, CPoint(left, top) + shift, line, colour);
        top += m_setup.fontHeight;
    }
}

std::string TH_Static::FitText(HDC dc, int width)
{
    std::string text = m_setup.text;
    if (MeasureText(dc, text).cx <= width)
    {
        StopTicker();
        return text;
    }

    for (int scrolled = RunTicker(); scrolled > 0 && text.size() > 1 && MeasureText(dc, text).cx >= width; --scrolled)
        text.erase(0, 1);
    return ShortenToFit(dc, text, static_cast<int>(text.size()) - 3, width - 1);
}

int TH_Static::ScrolledCharacters(DWORD milliseconds, int length)
{
    if (milliseconds < kTickerDelay || milliseconds > kTickerDelay + kTickerSpan)
        return 0;
    // Having reached its end, the text comes back.
    const auto steps = static_cast<int>((milliseconds - kTickerDelay + kTickerStep / 2) / kTickerStep);
    return std::max(0, std::min(steps, 2 * length - steps));
}

int TH_Static::RunTicker()
{
    if (Has(LabelStyle::NoTicker))
        return 0;
    if (!std::exchange(m_tickerRunning, true))
        SetTimer(kTickerTimer, kTickerStep / 2);

    const DWORD now = timeGetTime();
    if (now - m_tickerStart > kTickerDelay + kTickerSpan)
        m_tickerStart = now;
    return ScrolledCharacters(now - m_tickerStart, static_cast<int>(m_setup.text.size()));
}

void TH_Static::StopTicker()
{
    if (std::exchange(m_tickerRunning, false))
        KillTimer(kTickerTimer);
}

void TH_Static::OnTickerTimer()
{
    if (Has(LabelStyle::NoTicker))
    {
        StopTicker();
        m_tickerStart = 0;
        return;
    }
    if (m_tickerStart == 0)
        m_tickerStart = timeGetTime();
    Invalidate();
}
