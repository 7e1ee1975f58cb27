/*
 * Judges a beat list by the gaps between neighbours: a single overlong gap refuses it at once,
 * while short and long ones are counted against a quota.
 */
#include "TempoPitch/Beat/BeatAnalysis.h"

namespace
{
// In frames.
constexpr int kShortGap = 3000;
constexpr int kLongGap = 30000;
constexpr int kLongestGap = 39000;

constexpr int kMostShortGaps = 50;
constexpr int kMostLongGaps = 3;
} // namespace

bool CBeatAnalysis::IsPlausibleBeatList(const CBeatList& beats)
{
    int shortGaps = 0;
    int longGaps = 0;
    // Starts at the second beat still held, since each gap looks back by one.
    for (int64_t number = beats.First() + 1; number < beats.Count(); ++number)
    {
        const int64_t gap = beats[number].position - beats[number - 1].position;
        if (gap > kLongestGap)
            return false;

        shortGaps += gap < kShortGap;
        longGaps += gap > kLongGap;
    }
    return beats.Count() > 2 && shortGaps <= kMostShortGaps && longGaps <= kMostLongGaps;
}
