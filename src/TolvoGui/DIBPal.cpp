/*
 * Turns an image's colour table into a GDI palette and paints its entries as swatches. `Create`
 * comes first: the palette it stores is what the count is read from and what drawing selects into
 * the device context. A missing colour table, too little memory and a failed count each raise a
 * message box.
 */
#include "TolvoGui/DIBPal.h"

#include "DspDllSpecials/Messages.h"

namespace
{
constexpr WORD kPaletteVersion = 0x300;
constexpr int kGridSide = 16;

/// `LOGPALETTE` with room for a whole colour table.
struct TLogicalPalette
{
    // The fields must keep the layout of `LOGPALETTE`, because `Create` hands the record to GDI
    // through a cast.
    WORD version;
    WORD count;
    PALETTEENTRY entries[CDIB::kMaxColours];
};

void Warn(const char* text)
{
    ShowMessage(text, MB_OK | MB_ICONEXCLAMATION);
}

/// Neighbouring cells share their border.
CRect SwatchRect(int index, CSize grid)
{
    const int row = index / kGridSide;
    const int column = index % kGridSide;
    // With an extent of 160, cell 1 runs from 10 to 21 and cell 2 starts at 20. `Rectangle` leaves
    // out the right edge, so both cells draw column 20.
    const auto start = [](int extent, int cell) { return cell == 0 ? -1 : extent * cell / kGridSide; };
    const auto end = [](int extent, int cell) { return extent * (cell + 1) / kGridSide + 1; };
    return {start(grid.cx, column), start(grid.cy, row), end(grid.cx, column), end(grid.cy, row)};
}
} // namespace

bool CDIBPal::Create(const CDIB* image)
{
    if (!image || image->GetColourCount() == 0)
    {
        Warn("Keine Farbtabelle vorhanden");
        return false;
    }

    CBuffer<TLogicalPalette> logical;
    if (!logical.Allocate(1))
    {
        Warn("Ungenügend Speicher für die logische Palette");
        return false;
    }
    logical[0].version = kPaletteVersion;
    for (const RGBQUAD& colour : image->GetColours())
        logical[0].entries[logical[0].count++] = {colour.rgbRed, colour.rgbGreen, colour.rgbBlue, 0};

    m_palette = CPalette(CreatePalette(reinterpret_cast<const LOGPALETTE*>(logical.data())));
    return m_palette != nullptr;
}

int CDIBPal::GetNumColours() const
{
    WORD count = 0;
    if (!GetObjectA(m_palette, sizeof count, &count))
        Warn("Fehler beim Bestimmen der Anzahl von Farben der Farbtabelle!");
    return count;
}

void CDIBPal::DrawSwatches(HDC dc, const CRect& rect, bool background) const
{
    if (!dc)
        return;

    // `PALETTEINDEX` refers to the palette selected into the context, so this has to precede the
    // making of the brushes.
    const HPALETTE previous = SelectPalette(dc, m_palette, background);
    RealizePalette(dc);
    const int count = GetNumColours();
    for (int index = 0; index < count; ++index)
    {
        const CBrush brush = MakeBrush(PALETTEINDEX(index));
        const CSelection selection(dc, brush);
        const CRect cell = SwatchRect(index, CSize(rect.right, rect.bottom));
        Rectangle(dc, cell.left, cell.top, cell.right, cell.bottom);
    }
    SelectPalette(dc, previous, FALSE);
}
