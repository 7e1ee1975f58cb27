/*
 * Mixes two sample blocks into one with a share that glides from one place to another, and notes
 * each channel's peak. Overlapping buffers are turned away first; then a single loop does mixing,
 * rounding and peaks.
 */
#include "AudioEffects/Core/Extras/Crossfade.h"

#include "Base/Samples.h"

#include <TempoPitch/Status.h>

#include <algorithm>
#include <cmath>

namespace
{
bool OverlapsInPart(const int16_t* out, const int16_t* source, int bytes)
{
    const auto first = reinterpret_cast<uintptr_t>(out);
    const auto second = reinterpret_cast<uintptr_t>(source);
    // Equal starts pass, since each sample is read before it is overwritten. With 8 bytes, blocks
    // 4 bytes apart could read samples already mixed; 8 apart do not touch.
    return source && first != second &&
           std::max(first, second) - std::min(first, second) < static_cast<uintptr_t>(bytes);
}

float ShareOfSecond(float place)
{
    return (std::clamp(place, -1.0f, 1.0f) + 1.0f) / 2.0f;
}
} // namespace

int CrossfadeBlocks(int16_t* out, const int16_t* first, const int16_t* second, int bytes, TSampleLayout layout,
                    float from, float to, float* leftPeak, float* rightPeak)
{
    if (!out || bytes < 1 || OverlapsInPart(out, first, bytes) || OverlapsInPart(out, second, bytes))
        return AE_ERR_BAD_VALUE;
    if (out == first && out == second)
        return AE_OK;

    const int channels = Layout::IsStereo(layout) ? 2 : 1;
    const int stride = Layout::IsFloat(layout) ? 2 : 1;
    const int frames = bytes / Layout::FrameBytes(layout);
    float peaks[2] = {};
    for (int frame = 0; frame < frames; ++frame)
    {
        // Over 4 frames from -1 to 1 the shares are 0, 0.25, 0.5 and 0.75: `to` itself is left for
        // a block that follows.
        const float share = std::lerp(ShareOfSecond(from), ShareOfSecond(to), static_cast<float>(frame) / frames);
        for (int channel = 0; channel < channels; ++channel)
        {
            const int index = (frame * channels + channel) * stride;
            const float mix = std::lerp(first ? first[index] : 0.0f, second ? second[index] : 0.0f, share);
            // The share stays within 0 to 1, so the mix lies between two 16-bit values and fits.
            out[index] = static_cast<int16_t>(std::lrint(mix));
            peaks[channel] = std::max(peaks[channel], std::abs(out[index] / kShortScale));
        }
    }

    if (leftPeak)
        *leftPeak = peaks[0];
    if (rightPeak)
        *rightPeak = peaks[channels - 1];
    return AE_OK;
}
