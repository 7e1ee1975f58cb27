#include "TolvoGui/DIB.h"

namespace
{
using Mode = TColourChange::Mode;

TPixel Changed(TPixel pixel, const TColourChange& change)
{
    const auto half = [](uint8_t value) { return static_cast<uint8_t>(value / 2); };
    switch (change.mode)
    {
    case Mode::Grey:
        return {pixel.Grey(), pixel.Grey(), pixel.Grey()};
    case Mode::Darken:
        return {half(pixel.blue), half(pixel.green), half(pixel.red)};
    case Mode::Replace:
        return pixel == TPixel::From(change.from) ? TPixel::From(change.to) : pixel;
    default:
        return pixel;
    }
}

void ChangeColourTable(std::span<RGBQUAD> table, const TColourChange& change)
{
    for (RGBQUAD& entry : table)
    {
        const TPixel colour = Changed({entry.rgbBlue, entry.rgbGreen, entry.rgbRed}, change);
        entry = {colour.blue, colour.green, colour.red, 0};
    }
}
} // namespace

void CDIB::ModifyColours(const TColourChange& change, const RECT* area, const CDIB* source)
{
    if (!IsEmpty() && GetBitCount() <= 8 && change.mode == Mode::Replace)
        ChangeColourTable(std::span(m_info[0].colours).first(size_t{1} << GetBitCount()), change);
    if (!HasDepth(24))
        return;

    if (change.mode == Mode::MapGreys)
    {
        MapGreys(change.greyMap, area, source);
        return;
    }
    for (int row = 0; row < GetHeight(); ++row)
        for (TPixel& pixel : Pixels(row))
            pixel = Changed(pixel, change);
}

void CDIB::MapGreys(const COLORREF* greyMap, const RECT* area, const CDIB* source)
{
    const CRect whole({}, GetSize());
    CRect clipped;
    if (!greyMap || !IntersectRect(&clipped, &whole, area ? area : &whole))
        return;

    const CDIB& original = source && source->HasDepth(24) && source->GetSize() == GetSize() ? *source : *this;
    for (int row = GetHeight() - clipped.bottom; row < GetHeight() - clipped.top; ++row)
    {
        for (int column = clipped.left; column < clipped.right; ++column)
        {
            const TPixel pixel = original.Pixels(row)[column];
            const bool isGrey = pixel.blue == pixel.green && pixel.green == pixel.red;
            Pixels(row)[column] = isGrey ? TPixel::From(greyMap[pixel.red]) : pixel;
        }
    }
}
