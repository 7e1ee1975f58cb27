/*
 * Draws bitmaps to a device. Plain drawing goes through Transfer, which stretches the stored
 * picture in one call. Keyed drawing goes row by row instead: opaque rows as runs of visible
 * pixels, translucent ones pixel by pixel against what the device shows. DrawGrey makes a
 * temporary 8-bit image and draws that.
 */
#include "Platform/Gdi.h"
#include "TolvoGui/DIB.h"

#include <vector>

namespace
{
/// Copies a piece of one row to the device in a single call.
void DrawRun(HDC dc, CPoint position, std::span<const TPixel> run)
{
    const int width = static_cast<int>(run.size());
    BITMAPINFO info{};
    info.bmiHeader = {sizeof info.bmiHeader, width, 1, 1, 24, BI_RGB, 0, 0, 0, 0, 0};

    // Windows reads a row from a four-byte boundary to a four-byte boundary.
    std::vector<TPixel> padded(run.size() + 1);
    // The spare pixel covers the padding, which is at most 3 bytes: 3 pixels take 9 bytes, Windows
    // reads 12, and 4 pixels provide them.
    std::ranges::copy(run, padded.begin());
    SetDIBitsToDevice(dc, position.x, position.y, width, 1, 0, 0, 0, 1, padded.data(), &info, DIB_RGB_COLORS);
}

void DrawKeyedRow(HDC dc, CPoint position, std::span<const TPixel> row, TPixel key)
{
    const auto isShown = [key](TPixel pixel) { return pixel != key; };
    for (auto first = std::ranges::find_if(row, isShown); first != row.end();)
    {
        // The run ends before the next key pixel or at the end of the row. In a row of key, A, A,
        // key, B, the runs start at 1 and 4.
        const auto last = std::find(first, row.end(), key);
        DrawRun(dc, position + CPoint(static_cast<int>(first - row.begin()), 0), {first, last});
        first = std::find_if(last, row.end(), isShown);
    }
}

void BlendKeyedRow(HDC dc, CPoint position, std::span<const TPixel> row, TPixel key, int alpha)
{
    // The shift divides by 256 and keeps the result within a byte: 100 below and 200 above at
    // alpha 128 give 38300 >> 8, which is 149.
    const auto mix = [alpha](int below, int above) { return (below * (kOpaque - alpha) + above * alpha) >> 8; };
    for (const TPixel pixel : row)
    {
        if (pixel != key)
        {
            const TPixel below = TPixel::From(GetPixel(dc, position.x, position.y));
            SetPixel(dc, position.x, position.y,
                     RGB(mix(below.red, pixel.red), mix(below.green, pixel.green), mix(below.blue, pixel.blue)));
        }
        // Skipped pixels move the position too, or the rest of the row would slide left.
        ++position.x;
    }
}
} // namespace

int CDIB::Transfer(HDC dc, const CRect& target, const CRect& source, DWORD operation) const
{
    // An empty image has no header or pixels to hand over.
    if (IsEmpty())
        return 0;
    return StretchDIBits(dc, target.left, target.top, target.Width(), target.Height(), source.left, source.top,
                         source.Width(), source.Height(), GetBits(), GetInfo(), DIB_RGB_COLORS, operation);
}

int CDIB::StretchDraw(HDC dc, const CRect& target, const CRect& source) const
{
    return Transfer(dc, target, source, SRCCOPY);
}

int CDIB::Draw(HDC dc, const CRect& target, CPoint source, bool wholeSource) const
{
    // For a 20 by 10 target and a 200 by 100 image, this takes either a 20 by 10 piece unscaled or
    // the whole image shrunk to fit.
    return Transfer(dc, target, {source, wholeSource ? GetSize() : target.Size()}, SRCCOPY);
}

int CDIB::DrawErase(HDC dc, const CRect& target, CPoint source, bool wholeSource) const
{
    return Transfer(dc, target, {source, wholeSource ? GetSize() : target.Size()}, SRCERASE);
}

int CDIB::DrawAt(HDC dc, CPoint position) const
{
    return Draw(dc, {position, GetSize()});
}

void CDIB::DrawOnScreen(CPoint position) const
{
    // A device context for no window covers the whole screen.
    const CClientDC screen(nullptr);
    if (GetBitCount() == 8)
        DrawGrey(screen, position);
    else
        DrawAt(screen, position);
}

void CDIB::DrawTransparent(HDC dc, CPoint position, int alpha) const
{
    if (!dc || alpha <= 0)
        return;
    // Other depths are drawn in full: neither the key colour nor `alpha` applies to them.
    if (HasDepth(24))
        BlendKeyed(dc, position, kTransparentColour, alpha);
    else
        DrawAt(dc, position);
}

void CDIB::BlendKeyed(HDC dc, CPoint position, COLORREF key, int alpha) const
{
    for (int row = 0; row < GetHeight(); ++row)
    {
        // Row 0 is the bottom one, so it gets the largest y: with a height of 10 the rows go from
        // 10 up to 1 below the position.
        const CPoint start = position + CPoint(0, GetHeight() - row);
        // Opaque pixels don't depend on the background, so whole runs can be sent without reading
        // the device.
        if (alpha >= kOpaque)
            DrawKeyedRow(dc, start, Pixels(row), TPixel::From(key));
        else
            BlendKeyedRow(dc, start, Pixels(row), TPixel::From(key), alpha);
    }
}

int CDIB::DrawGrey(HDC dc, CPoint position) const
{
    const bool indexed = HasDepth(8);
    if (!indexed && !HasDepth(24))
        return DrawAt(dc, position);

    CDIB grey(nullptr);
    if (!grey.Create(GetWidth(), GetHeight(), 1))
        return 0;
    for (int row = 0; row < GetHeight(); ++row)
    {
        // Indices are copied unchanged and the new image's grey table turns them into greys; the
        // source's own colours play no part.
        if (indexed)
            std::ranges::copy(Row(row), grey.Row(row).begin());
        else
            std::ranges::transform(Pixels(row), grey.Row(row).begin(), &TPixel::Grey);
    }
    grey.DrawAt(dc, position);
    return static_cast<int>(RowBytes(Header()));
}
