/*
 * Matches a resampling ratio to a pair of whole sample rates and works out how much input a run of
 * output frames needs. The search tries standard rates first, then 44,100 as the source, and
 * raises the ratio by a hundred-thousandth until the common multiple is small enough.
 */
#include "TempoPitch/Signal/Resampler.h"
#include "TempoPitch/Signal/Utilities.h"

#include <cmath>

namespace
{
constexpr int kStandardRates[] = {6000,  8000,  11025, 12000, 16000, 22050,  32000,
                                  44100, 48000, 64000, 88200, 96000, 192000, 384000};
constexpr int kBaseRate = 44100;
constexpr int kMaxMultiple = 1280;
constexpr double kMatchTolerance = 0.0001;
constexpr double kNudge = 1.00001;

/// Of several pairs that match, the last.
std::optional<TRatePair> FindStandardPair(double ratio)
{
    std::optional<TRatePair> found;
    for (const int target : kStandardRates)
    {
        for (const int source : kStandardRates)
        {
            if (std::abs(ratio * source - target) < kMatchTolerance * source)
                found = {static_cast<double>(target) / source, source, target};
        }
    }
    return found;
}
} // namespace

std::optional<TRatePair> SetUpRatio(double ratio)
{
    for (; ratio >= kMinResampleRatio && ratio <= kMaxMultiple; ratio *= kNudge)
    {
        const TRatePair pair =
            FindStandardPair(ratio).value_or(TRatePair{ratio, kBaseRate, static_cast<int>(ratio * kBaseRate)});
        // For 1.1 the pair is 44,100 to 48,510, whose common multiple 485,100 gives 11, well under
        // the limit.
        if (Lcm64(pair.sourceRate, pair.targetRate) / kBaseRate <= kMaxMultiple)
            return pair;
    }
    return std::nullopt;
}

int InputUpTo(double time, int outputFrames, double ratio)
{
    // The margin covers what adding up the steps one by one may round differently.
    constexpr double kMargin = 1e-6;
    constexpr double kLimit = 1 << 30;
    // Written as a negation so that a NaN ratio is turned away too.
    if (outputFrames < 1 || !(ratio >= kMinResampleRatio))
        return -1;
    // Capped before the cast, as a tiny ratio could exceed an int.
    return static_cast<int>(std::ceil(std::min(time + (outputFrames - 1) / ratio + kMargin, kLimit)));
}
