#pragma once

#include "TolvoGui/DIB.h"

#include <memory>

/// `percent` of the first colour and the rest of the second.
COLORREF MixColors(COLORREF first, COLORREF second, unsigned percent);

namespace PadStyle
{
inline constexpr uint32_t BlueTint = 0x1;  ///< The height tints blue rather than red.
inline constexpr uint32_t MaskBlend = 0x2; ///< The second image shows through masks that follow the crosshair.
} // namespace PadStyle

/// What lies behind a pad's crosshair: its piece of the first panel image, blended towards the second.
class CPadPicture
{
public:
    CPadPicture();

    /// Cuts `rect` out of both images. Images that are not of 24 bits, or too small, are not blended.
    void PrepareImages(const CDIB* first, const CDIB* second, const CRect& rect, uint32_t style);

    /// Computes the picture for a crosshair at those fractions of the pad, counted from its bottom left.
    void Blend(float x, float y);

    const CDIB& Display() const { return m_display; }

private:
    /// The alpha masks, which all pads share; the last pad takes them along.
    struct TMasks;
    static std::shared_ptr<TMasks> SharedMasks();

    bool CanBlend() const { return m_first.HasDepth(24) && m_second.HasDepth(24); }
    void BlendByTables(float x, float y);
    void BlendByMasks(float x, float y);
    void Fill(uint8_t byte);

    std::shared_ptr<TMasks> m_masks;
    uint32_t m_style = 0;
    bool m_hasImages = false;
    bool m_hasPixels = false;
    CDIB m_first{nullptr};
    CDIB m_second{nullptr};
    CDIB m_display{nullptr};
};
