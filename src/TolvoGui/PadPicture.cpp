/*
 * Computes the picture behind a pad's crosshair from two panel images. PrepareImages must come
 * first: it cuts the pad's piece out of both images, loads the shared masks on first need and
 * starts the display from the first piece. Blend then rebuilds the display for each position,
 * either with lookup tables that fade and tint or with masks that let the second image slide over
 * the first. Plain shades stand in when pixels or masks are lacking.
 */
#include "TolvoGui/PadPicture.h"

#include "Base/File.h"
#include "DspDllSpecials/Paths.h"
#include "TolvoGui/Skin.h"
#include "TolvoGui/SkinBitmaps.h"

#include <array>

namespace
{
constexpr int kWidestRingPad = 150;
constexpr uint8_t kNoPixelsShade = 0x0A;
constexpr uint8_t kNoMasksShade = 0xFF;

/// An empty image when the file is missing or no 8-bit bitmap.
CDIB LoadMask(const char* fileName)
{
    CDIB mask(nullptr);
    const CFile file = OpenStream(JoinPath(GetSkinFolder(), fileName).c_str(), "rb");
    if (!file || !mask.ReadSilently(file.get()) || !mask.HasDepth(8))
        return CDIB(nullptr);
    return mask;
}

struct TMaskPair
{
    CDIB foreground{nullptr}; ///< Moves with the crosshair, and says how much of the first image stays.
    CDIB both{nullptr};       ///< Stands still, and says how bright the second image is.

    bool IsLoaded() const { return !foreground.IsEmpty() && !both.IsEmpty(); }
    bool Fits(CSize size) const { return foreground.GetSize() == size && both.GetSize() == size; }
};

// Rounds down: 255 gives 100, 128 gives 50. The result never exceeds 100, which MixColors relies
// on.
unsigned Percent(uint8_t alpha)
{
    return alpha * 100u / 255;
}

std::array<uint8_t, 256> GainTable(float gain)
{
    // The limit is applied before the cast, because a gain of up to 2 would otherwise exceed a
    // byte.
    std::array<uint8_t, 256> table{};
    for (size_t level = 0; level < table.size(); ++level)
        table[level] = static_cast<uint8_t>(std::min(static_cast<float>(level) * gain, 255.0f));
    return table;
}
} // namespace

struct CPadPicture::TMasks
{
    bool tried = false;
    TMaskPair ring;
    TMaskPair stereo;
};

COLORREF MixColors(COLORREF first, COLORREF second, unsigned percent)
{
    // `percent` must not exceed 100, or the unsigned subtraction wraps. 200 and 100 at 25 percent
    // give (5000 + 7500) / 100 = 125.
    const auto mix = [percent](unsigned a, unsigned b) {
        return std::min((a * percent + b * (100 - percent)) / 100, 255u);
    };
    return RGB(mix(GetRValue(first), GetRValue(second)), mix(GetGValue(first), GetGValue(second)),
               mix(GetBValue(first), GetBValue(second)));
}

std::shared_ptr<CPadPicture::TMasks> CPadPicture::SharedMasks()
{
    // A weak pointer, so that the static does not itself keep the masks alive; a pad made after
    // the last one has gone starts with a new, untried set.
    static std::weak_ptr<TMasks> shared;
    std::shared_ptr<TMasks> masks = shared.lock();
    if (!masks)
        shared = masks = std::make_shared<TMasks>();
    return masks;
}

CPadPicture::CPadPicture() : m_masks(SharedMasks()) {}

void CPadPicture::PrepareImages(const CDIB* first, const CDIB* second, const CRect& rect, uint32_t style)
{
    m_style = style;
    // The flag is shared with the masks, so one attempt serves all pads that share them, and a
    // failed load is not repeated for each pad.
    if ((style & PadStyle::MaskBlend) && !std::exchange(m_masks->tried, true))
    {
        m_masks->ring = {LoadMask("DualRingAlphaFG.bmp"), LoadMask("DualRingAlphaFGBG.bmp")};
        m_masks->stereo = {LoadMask("StereoAlphaFG.bmp"), LoadMask("StereoAlphaFGBG.bmp")};
    }

    m_hasImages = first && second;
    m_hasPixels = m_hasImages && !first->IsEmpty() && !second->IsEmpty();
    m_first = CutSkinImage(first, rect);
    m_second = CutSkinImage(second, rect);
    m_display = CDIB(&m_first);
}

void CPadPicture::Blend(float x, float y)
{
    // Without both images the display stays as PrepareImages left it. It also stays when the
    // pieces have pixels but are not both of 24 bits.
    if (!m_hasImages)
        return;

    x = std::clamp(x, 0.0f, 1.0f);
    y = std::clamp(y, 0.0f, 1.0f);
    if (m_style & PadStyle::MaskBlend)
        BlendByMasks(x, y);
    else if (!m_hasPixels)
        Fill(kNoPixelsShade);
    else if (CanBlend())
        BlendByTables(x, y);
}

// Across, the first image fades into the second; upward, one channel goes from dark to twice as bright.
void CPadPicture::BlendByTables(float x, float y)
{
    const bool blue = m_style & PadStyle::BlueTint;
    const auto fade = GainTable(x);
    // The blue gain runs from 1 to 2, so blue is unchanged at the bottom. The red gain runs from 0
    // to 2, so red vanishes at the bottom and is unchanged halfway up.
    const auto tint = GainTable(blue ? 1 + y : 2 * y);
    // Equals from * (1 - x) + to * x with table lookups: at x = 0.5, 100 and 200 give 100 + 100 -
    // 50 = 150. As x is at most 1, fade[from] is no larger than from and the sum cannot go below
    // 0.
    const auto blend = [&fade](uint8_t from, uint8_t to) { return static_cast<uint8_t>(from + fade[to] - fade[from]); };

    for (int row = 0; row < m_display.GetHeight(); ++row)
    {
        std::ranges::transform(
            m_first.Pixels(row), m_second.Pixels(row), m_display.Pixels(row).begin(), [&](TPixel from, TPixel to) {
                TPixel pixel{blend(from.blue, to.blue), blend(from.green, to.green), blend(from.red, to.red)};
                uint8_t& tinted = blue ? pixel.blue : pixel.red;
                tinted = tint[tinted];
                return pixel;
            });
    }
}

// The second image slides over the first so that its top right corner lies on the crosshair.
void CPadPicture::BlendByMasks(float x, float y)
{
    const int width = m_display.GetWidth();
    const int height = m_display.GetHeight();
    const TMaskPair& masks = width <= kWidestRingPad ? m_masks->ring : m_masks->stereo;
    // Both pairs must be loaded even though one is used, and that one must match the display's
    // size exactly, since its rows are indexed with the display's coordinates.
    if (!m_masks->ring.IsLoaded() || !m_masks->stereo.IsLoaded() || !masks.Fits(m_display.GetSize()))
    {
        Fill(kNoMasksShade);
        return;
    }
    if (!CanBlend())
        return;

    // Start again from the first image, because the loop writes only the covered corner and the
    // rest would keep the previous position's picture.
    m_display = CDIB(&m_first);
    // For a pad of 100 by 100 at x = 0.25 and y = 0.5, columns 0 to 24 of rows 0 to 49 take
    // columns 75 to 99 of rows 50 to 99 of the second image.
    const auto columns = static_cast<int>(static_cast<float>(width) * x);
    const auto rows = static_cast<int>(static_cast<float>(m_display.GetHeight()) * y);
    for (int row = 0; row < rows; ++row)
    {
        const auto pixels = m_display.Pixels(row);
        const auto brightness = masks.both.Row(row);
        const auto overlay = m_second.Pixels(row + height - rows).subspan(width - columns);
        const auto cover = masks.foreground.Row(row + height - rows).subspan(width - columns);
        for (int column = 0; column < columns; ++column)
        {
            // Dim the second image towards black, then mix. Overlay 200 with brightness 128 (50
            // percent) gives 100; over a pixel of 50 with cover 51 (20 percent) the result is (50
            // * 20 + 100 * 80) / 100 = 90.
            const COLORREF dimmed = MixColors(overlay[column].Colour(), 0, Percent(brightness[column]));
            pixels[column] = TPixel::From(MixColors(pixels[column].Colour(), dimmed, Percent(cover[column])));
        }
    }
}

void CPadPicture::Fill(uint8_t byte)
{
    // Sets raw bytes whatever the depth; in a 24-bit picture equal bytes make a grey.
    for (int row = 0; row < m_display.GetHeight(); ++row)
        std::ranges::fill(m_display.Row(row), byte);
}
