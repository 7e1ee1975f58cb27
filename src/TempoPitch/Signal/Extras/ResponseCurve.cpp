/*
 * Finds landmarks by scanning outward from a peak or inward from the ends of a curve. The rise,
 * fall and centre share FindPassBand, which trims both ends up to a fraction of the maximum; the
 * fall and the crossing are refined between two samples by ZeroBetween. TraceExtremes stands apart
 * and writes one outline value per input value, so its output must be as long as the curve.
 */
#include "TempoPitch/Signal/Extras/ResponseCurve.h"

#include <algorithm>

namespace
{
constexpr float kHalfPower = 0.707f;
constexpr float kLargestExtreme = 400000.0f;

/// The stretch of a curve between the first and the last value that reach a level.
struct TPassBand
{
    float level = 0.0f;
    int first = 0;
    int last = 0;
};

TPassBand FindPassBand(std::span<const float> curve, float fractionOfMaximum)
{
    if (curve.empty())
        return {};

    TPassBand band{*std::ranges::max_element(curve) * fractionOfMaximum, 0, static_cast<int>(curve.size()) - 1};
    // The bounds stop the scans when no value reaches the level, as with an all-negative curve;
    // both ends then rest on the last index.
    while (band.first < band.last && curve[band.first] < band.level)
        ++band.first;
    while (band.last > band.first && curve[band.last] < band.level)
        --band.last;
    return band;
}

/// Where a line through a value of `above` at `index` and a negative `below` at the next index passes zero.
double ZeroBetween(int index, double above, double below)
{
    // Values of 3 and -1 at indexes 5 and 6 give 5.75. Without a positive `above` there is no
    // crossing to interpolate, and the index itself is the answer.
    return above > 0.0 ? index + above / (above - below) : index;
}
} // namespace

double FindRisePoint(std::span<const float> curve)
{
    return FindPassBand(curve, kHalfPower).first;
}

double FindFallPoint(std::span<const float> curve)
{
    const TPassBand band = FindPassBand(curve, kHalfPower);
    if (band.last + 1 >= std::ssize(curve))
        return band.last;
    // The value behind `last` is known to lie below the level, because the scan from the end has
    // passed it.
    return ZeroBetween(band.last, curve[band.last] - band.level, curve[band.last + 1] - band.level);
}

double FindCentre90(std::span<const float> curve)
{
    const TPassBand band = FindPassBand(curve, 0.9f);
    return (band.first + band.last) / 2.0;
}

double FindCrossing(std::span<const float> curve, std::span<const float> other)
{
    // Starting at the first maximum ignores crossings on the rising side. `other` must be as long
    // as `curve`.
    int i = static_cast<int>(std::ranges::max_element(curve) - curve.begin());
    for (; i + 1 < std::ssize(curve); ++i)
        if (curve[i + 1] < other[i + 1])
            return ZeroBetween(i, curve[i] - other[i], curve[i + 1] - other[i + 1]);
    return i;
}

void TraceExtremes(std::span<const float> curve, std::span<float> outline)
{
    float extreme = 0.0f;
    for (size_t i = 0; i < curve.size(); ++i)
    {
        const bool atEnd = i == 0 || i + 1 == curve.size();
        // `atEnd` is tested first, which keeps the neighbours' indexes in range. The curve 1, 2,
        // 3, 2 gives 1, 1, 3, 2.
        const bool turns = atEnd || (curve[i] > curve[i - 1]) != (curve[i + 1] > curve[i]);
        if (turns && curve[i] < kLargestExtreme)
            extreme = curve[i];
        outline[i] = extreme;
    }
}
