/*
 * Measures peaks, and widens sample blocks within their own storage by working from the end
 * backwards.
 */
#include "Base/Samples.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
template <typename TSample>
void DoubleInPlace(TSample* buffer, int first, int end)
{
    // Going forwards would overwrite unread input: frame 1 fills positions 2 and 3, which hold the
    // samples of frames 2 and 3.
    for (int i = end - 1; i >= first; --i)
        buffer[2 * i] = buffer[2 * i + 1] = buffer[i];
}
} // namespace

int PeakShort(const int16_t* samples, int count)
{
    int peak = 0;
    for (int i = 0; i < count; ++i)
        peak = std::max(peak, std::abs(int{samples[i]}));
    // A sample of -32768 has the magnitude 32768, which a 16-bit sample cannot hold.
    return std::min(peak, int{INT16_MAX});
}

float PeakFloat(const float* samples, int count)
{
    float peak = 0.0f;
    // A NaN compares false inside `std::max`, so it leaves the peak unchanged.
    for (int i = 0; i < count; ++i)
        peak = std::max(peak, std::abs(samples[i]));
    return peak;
}

void ShortToFloat(float* destination, const int16_t* source, int count)
{
    // Backwards and through memcpy, because the two arrays of different type may share their storage.
    for (int i = count - 1; i >= 0; --i)
    {
        int16_t sample;
        std::memcpy(&sample, source + i, sizeof sample);
        destination[i] = sample / kShortScale;
    }
}

void MonoToStereoShort(int16_t* buffer, int count)
{
    DoubleInPlace(buffer, 0, count);
}

void MonoToStereoFloat(float* buffer, int count, int offset)
{
    DoubleInPlace(buffer, offset, offset + count);
}
