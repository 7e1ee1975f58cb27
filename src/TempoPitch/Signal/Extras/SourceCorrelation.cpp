/*
 * Compares two stretches of a stereo source by folding each to mono and correlating them.
 * TFoldedWindows::Fold checks the positions and fills both windows, which must succeed before
 * either correlation runs. The overloads that take a source only add this step to those that take
 * finished windows. An answer of 0 can mean a refusal as well as no offset.
 */
#include "TempoPitch/Signal/Extras/SourceCorrelation.h"

#include "TempoPitch/Signal/Extras/MoreUtilities.h"
#include "TempoPitch/Signal/Simd.h"

namespace
{
/// A window may not start nearer to the end of its source.
constexpr int kEndMargin = 1024;

void FoldWindow(std::span<const float> source, int firstFrame, int count, std::span<float> window)
{
    // The subtraction is unsigned, so `firstFrame` must not lie behind the source's end; the check
    // in Fold sees to that.
    const size_t frames = std::min<size_t>(count, source.size() / 2 - firstFrame);
    simd::ForEachQuad(frames, [&](size_t index, size_t available) {
        const auto [left, right] = simd::LoadComplex(source.data() + 2 * (firstFrame + index), available);
        simd::Store(window.data() + index, left + right, available);
    });
    // Clears what an earlier use of the window may have left behind the folded frames.
    std::ranges::fill(window.subspan(frames), 0.0f);
}

int FindEarliestPeak(std::span<const float> correlation)
{
    constexpr float kWeakest = 10;
    constexpr float kNearShare = 0.95f;
    const int highest = static_cast<int>(std::ranges::max_element(correlation) - correlation.begin());
    int best = highest;
    // Going down from the highest value, each match replaces the one before, so the smallest lag
    // wins: with peaks of 96 at lag 40 and 100 at lag 80, the answer is 40. Ending at 1 keeps `lag
    // - 1` in range.
    for (int lag = highest - 1; lag >= 1; --lag)
    {
        const float value = correlation[lag];
        if (value > correlation[lag - 1] && value > correlation[lag + 1] && value > kNearShare * correlation[highest])
            best = lag;
    }
    return correlation[best] > kWeakest ? best : 0;
}
} // namespace

bool TFoldedWindows::Fold(std::span<const float> source, int firstFrame, int secondFrame,
                          const TCorrelation& correlation)
{
    const int64_t length = int64_t{correlation.size} + 2;
    // The signed frame count makes a source shorter than the margin fail for any start; with 5,000
    // frames, 3,976 is the last one allowed. The windows grow only after these checks have passed.
    if (!correlation.IsValid() || std::min(firstFrame, secondFrame) < 0 ||
        std::max(firstFrame, secondFrame) > std::ssize(source) / 2 - kEndMargin || !first.Grow(length) ||
        !second.Grow(length))
        return false;

    FoldWindow(source, firstFrame, correlation.count, std::span(first).first(length));
    FoldWindow(source, secondFrame, correlation.count, std::span(second).first(length));
    return true;
}

int CorrelateStereo(std::span<const float> source, int firstFrame, int secondFrame, const TCorrelation& correlation,
                    TFoldedWindows& windows, double* similarity)
{
    // `similarity` is not written when folding fails.
    if (!windows.Fold(source, firstFrame, secondFrame, correlation))
        return 0;
    return CorrelateStereo(windows.first, windows.second, correlation, similarity);
}

int CorrelateStereoEarliestPeak(std::span<float> first, std::span<float> second, const TCorrelation& correlation,
                                int range)
{
    // Written as a negation, the test also turns away a NaN scale, ahead of the division below.
    if (range < 1 || !(correlation.lagScale > 0) || !CorrelateCircularly(first, second, correlation.size))
        return 0;
    const int lag = FindEarliestPeak(second.first(std::min(range, correlation.size)));
    // The correlation is read from `second`, so the windows don't survive the call. A lag of 30 at
    // a scale of 0.5 stands for 60 frames; Floor forgives a quotient that falls just short of a
    // whole number.
    return RoundToInt(lag / correlation.lagScale, Rounding::Floor);
}

int CorrelateStereoEarliestPeak(std::span<const float> source, int firstFrame, int secondFrame,
                                const TCorrelation& correlation, int range)
{
    TFoldedWindows windows;
    if (!windows.Fold(source, firstFrame, secondFrame, correlation))
        return 0;
    return CorrelateStereoEarliestPeak(windows.first, windows.second, correlation, range);
}
