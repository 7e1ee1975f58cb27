#pragma once

#include "Platform/Gdi.h"
#include "TolvoGui/DIB.h"

/// The logical palette of an image's colour table.
class CDIBPal
{
public:
    /// False, after a message, for an image without colour table.
    bool Create(const CDIB* image);

    /// 0, after a message, when there is no palette.
    int GetNumColours() const;

    /// Shows the colours as a grid of 16 by 16 cells from the origin to the bottom right corner of `rect`.
    void DrawSwatches(HDC dc, const CRect& rect, bool background) const;

    HPALETTE Handle() const { return m_palette; }

private:
    CPalette m_palette;
};
