#pragma once

#include <array>
#include <span>

struct TSpectralPeak
{
    int bin = 0; ///< One above the maximum of power.
    float power = 0;
    float energy = 0; ///< Of the spectrum up to the peak.
};

/// Up to three peaks, the lowest first.
struct TPeakTable
{
    std::array<TSpectralPeak, 3> entries{};
    int count = 0;

    std::span<const TSpectralPeak> Found() const { return std::span(entries).first(count); }
};

struct TPeakSearch
{
    std::span<const float> spectrum;      ///< Packed.
    std::span<const float> laterSpectrum; ///< Of the same frame one sample on.
    std::span<const float> power;         ///< Weighted; one value for each bin but the last.
    float totalPower;
    int expectedBin; ///< The first maximum from here on counts however weak it is; negative for none.
};

/// Finds the lowest peaks that carry a fair share of the power. After the first, a peak must also be a sinusoid or be
/// nearly as strong as the one before.
TPeakTable FindLowestPeaks(const TPeakSearch& search);

/// The bin that the peaks, taken in pairs, vote to be the fundamental; 0 when no vote names one.
int VoteForFundamental(const TPeakTable& peaks);
