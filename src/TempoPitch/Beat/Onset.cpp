#include "TempoPitch/Beat/Onset.h"

#include "Base/Samples.h"

#include <cmath>
#include <optional>

namespace
{
/// The earliest sub-window that has one before it.
constexpr int kEarliestSubWindow = 1 - kSubWindows;

constexpr int kSteepRise = 2500;
constexpr int kGentleRise = 500;
constexpr int kQuietLevel = 1250;
constexpr int kLoudLevel = 2500;
constexpr int kQuietRunOfGap = 3;

// A drop is a deep fall, a lesser fall to a faint level, or any step to silence.
constexpr int kDeepFall = 4000;
constexpr int kLesserFall = 1300;
constexpr int kFaintLevel = 400;
constexpr int kSilentLevel = 50;

constexpr int kZeroCrossingReach = 450;
/// A crossing with less than this before it may be noise, and the search goes on.
constexpr float kClearCrossingLevel = 50.0f;

constexpr int kBrightCrossings = 80;
constexpr int kMiddlingCrossings = 30;

/// The sub-window, up to the loudest, whose rise of at least `leastRise` has the best score; the latest of equals.
template <typename TScore>
std::optional<int> BestRise(const CSubWindowPeaks& peaks, int leastRise, TScore score)
{
    std::optional<int> best;
    double bestScore = 0.0;
    for (int index = peaks.Loudest(); index >= kEarliestSubWindow; --index)
    {
        const int rise = peaks[index] - peaks[index - 1];
        if (rise < leastRise)
            continue;

        if (const double value = score(rise, peaks[index] + peaks[index - 1]); value > bestScore)
        {
            best = index;
            bestScore = value;
        }
    }
    return best;
}

/// Whether the level, followed backwards, falls away from `later` to `level`.
bool IsDrop(int later, int level)
{
    return later - level > (level < kFaintLevel ? kLesserFall : kDeepFall) || level < kSilentLevel;
}

/// Going back from a loud sub-window to the first quiet gap: the sub-window after the first drop on the way.
std::optional<int> OnsetAfterQuietGap(const CSubWindowPeaks& peaks, int start)
{
    if (start <= 0 || start >= kSubWindows || peaks[start] <= kLoudLevel)
        return std::nullopt;

    std::optional<int> onset;
    int quietRun = 0;
    for (int index = start - 1; index >= kEarliestSubWindow; --index)
    {
        quietRun = peaks[index] < kQuietLevel ? quietRun + 1 : 0;
        if (quietRun > 0 && !onset && IsDrop(peaks[index + 1], peaks[index]))
            onset = index + 1;
        if (quietRun >= kQuietRunOfGap)
            return onset;
    }
    return std::nullopt;
}

bool Crosses(float sample, float neighbour)
{
    return sample == 0.0f || (sample < 0.0f && neighbour > 0.0f) || (sample > 0.0f && neighbour < 0.0f);
}
} // namespace

int LocateOnset(const CSubWindowPeaks& peaks)
{
    // Weighing a rise against the level around it favours the foot of an attack over its crest.
    std::optional<int> onset = BestRise(peaks, kSteepRise, [](int rise, int sum) { return rise / std::sqrt(sum); });
    if (!onset)
        onset = BestRise(peaks, kGentleRise, [](int rise, int) { return static_cast<double>(rise); });

    const int steepest = onset.value_or(0);
    return OnsetAfterQuietGap(peaks, steepest + 1).value_or(steepest);
}

int FramesBackToZeroCrossing(const CFrameRing& ring, int64_t end, int64_t reach)
{
    std::array<float, 2 * (kZeroCrossingReach + 1)> samples;
    ring.Read(end - (kZeroCrossingReach + 1), samples);
    const auto sumAt = [&samples](int back) {
        const int frame = kZeroCrossingReach - back;
        return (samples[2 * frame] + samples[2 * frame + 1]) * kShortScale;
    };

    int crossing = 0;
    for (int back = 1; back <= std::min<int64_t>(reach, kZeroCrossingReach); ++back)
    {
        if (!Crosses(sumAt(back), sumAt(back - 1)))
            continue;

        crossing = back;
        if (sumAt(back) > kClearCrossingLevel)
            break;
    }
    return crossing;
}

TSoundMeasure MeasureLevelAt(const CFrameRing& ring, int64_t position)
{
    std::array<float, 2 * kMeasuredFrames> samples;
    ring.Read(position, samples);

    float magnitudes = 0.0f;
    int crossings = 0;
    float previousLeft = 0.0f;
    for (size_t index = 0; index < samples.size(); index += 2)
    {
        magnitudes += std::abs(samples[index]) + std::abs(samples[index + 1]);
        crossings += Crosses(samples[index], previousLeft);
        previousLeft = samples[index];
    }

    const float mean = std::min(magnitudes * kShortScale / static_cast<float>(samples.size()), kShortScale - 1.0f);
    return {.level = static_cast<int>(mean) / 1000,
            .zeroClass = 1 + (crossings < kBrightCrossings) + (crossings < kMiddlingCrossings)};
}
