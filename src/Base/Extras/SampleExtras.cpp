/*
 * Converts, interleaves and screens runs of float samples. The two screening functions judge size
 * by the top four exponent bits alone, which needs no arithmetic on the value and ignores its
 * sign.
 */
#include "Base/Extras/SampleExtras.h"

#include "Base/Samples.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace
{
constexpr uint32_t kQuietNan = 0x7fc00000;
constexpr uint32_t kTinyMagnitude = 0x28000000;

/// The upper four bits of the exponent.
uint32_t CoarseMagnitude(float value)
{
    // The mask drops the sign, the low exponent bits and the mantissa, so results move in steps of
    // a factor of 65536.
    return std::bit_cast<uint32_t>(value) & 0x78000000;
}
} // namespace

void FloatToShort(int16_t* destination, const float* source, int count)
{
    for (int i = 0; i < count; ++i)
    {
        // NaN becomes 0 first, because clamping lets it through and `lrint` has no defined result
        // for it. A sample of 1.0 scales to 32768 and is clamped to 32767.
        const float scaled = std::isnan(source[i]) ? 0.0f : source[i] * kShortScale;
        destination[i] = static_cast<int16_t>(std::lrint(std::clamp<float>(scaled, INT16_MIN, INT16_MAX)));
    }
}

void InterleaveStereo(const float* left, const float* right, float* out, int count)
{
    for (int i = 0; i < count; ++i)
    {
        out[2 * i] = left[i];
        out[2 * i + 1] = right[i];
    }
}

int FlushTinyValues(float* values, int count, int stride)
{
    constexpr int kProbeCount = 8;

    int zeros = 0;
    int changed = 0;
    for (int i = 0; i < count && (i < kProbeCount || changed > 0); ++i)
    {
        float& value = values[i * stride];
        // Magnitudes below 2^-47 fall under the limit here. `IsTinyBlock` also accepts equality,
        // so its limit is 2^-31.
        if (value == 0.0f)
            zeros += i < kProbeCount;
        else if (std::bit_cast<uint32_t>(value) == kQuietNan || CoarseMagnitude(value) < kTinyMagnitude)
        {
            value = 0.0f;
            ++changed;
        }
    }
    return zeros + changed;
}

bool IsTinyBlock(const float* values, int count, int gap)
{
    for (int i = 0; i < count; ++i)
        if (CoarseMagnitude(values[i * (gap + 1)]) > kTinyMagnitude)
            return false;
    return true;
}
