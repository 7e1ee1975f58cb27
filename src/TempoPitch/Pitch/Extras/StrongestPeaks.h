#pragma once

#include <span>

struct TPeakValue
{
    int bin = 0; ///< Two below the maximum.
    float value = 0;
};

/// Leaves the largest local maxima of a power spectrum at the end of `peaks`, in ascending order, and zeros before
/// them. Answers how many there are.
int FindSpectralPeaks(std::span<const float> power, std::span<TPeakValue> peaks);
