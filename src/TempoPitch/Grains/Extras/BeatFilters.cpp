/*
 * Decides which beat candidates enter a beat list, in two independent ways. The grid filter judges
 * a candidate by its place, its strength and the last one stored, and carries its memory between
 * calls in the caller's state. The merge keeps no state: it compares neighbours within groups of
 * four and relies on the list itself to refuse positions already covered.
 */
#include "TempoPitch/Grains/Extras/BeatFilters.h"

#include "TempoPitch/Beat/Extras/TempoEstimates.h"

#include <cmath>

namespace
{
constexpr int64_t kLongestGrid = 1'000'000;
constexpr int64_t kGridLookAhead = 50'000;
constexpr float kStrongLevel = 1000.0f;
constexpr int kStrongClass = 10;
constexpr int64_t kCloseFrames = 5000;

struct TGridPoint
{
    double beatFraction;
    int toleranceFrames;
};

constexpr TGridPoint kGridPoints[] = {{0.0, 900}, {0.5, 750}, {0.33, 600}, {0.25, 600}, {0.75, 600}};

constexpr size_t kGroupSize = 4;
constexpr int64_t kNeighbourFrames[kGroupSize - 1] = {2500, 3500, 1500};
constexpr int kOutclassingDifference = 6;

bool LiesOnGrid(int64_t position, const TBeatGrid& grid, size_t beatCount)
{
    if (position == 0 || grid.end >= kLongestGrid || !(grid.tempo > 0.0f))
        return false;

    // If a beat lasts 22050 frames, beat 3.25 falls at 71662 after truncation, and positions from
    // 71063 to 72261 match it.
    const auto frameOf = [&](double beat) { return std::trunc(beat * BeatFrames(grid.tempo)); };
    const auto last = static_cast<double>(std::min(position + kGridLookAhead, grid.end));
    for (size_t beat = 0; beat < beatCount && frameOf(beat) <= last; ++beat)
        for (const auto& [fraction, tolerance] : kGridPoints)
            if (std::abs(frameOf(beat + fraction) - static_cast<double>(position)) < tolerance)
                return true;
    return false;
}

bool IsMaskedBy(const TBeatCandidate& earlier, const TBeatCandidate& candidate)
{
    // A level of 769 soon after one of 1000 is masked, since 1.3 times it is 999.7; 770 is not. By
    // class, 9 after 40 is masked and 10 is not.
    return candidate.position >= 1 && candidate.position - earlier.position < kCloseFrames &&
           (candidate.level * 1.3f < std::trunc(earlier.level) ||
            candidate.strengthClass * 4.0 < earlier.strengthClass);
}

bool IsOutlier(std::span<const TBeatCandidate> group, size_t member)
{
    const auto isOutclassedBy = [&](size_t other) {
        // The gap limit belongs to the pair, so members 1 and 2 use 3500 whichever is judged. A
        // class of 3 beside 10 is out; beside 9 it stays.
        return std::abs(group[other].position - group[member].position) < kNeighbourFrames[std::min(member, other)] &&
               group[other].strengthClass - group[member].strengthClass > kOutclassingDifference;
    };
    return (member > 0 && isOutclassedBy(member - 1)) || (member + 1 < group.size() && isOutclassedBy(member + 1));
}

void Append(CBeatList& beats, const TBeatCandidate& candidate)
{
    TBeat beat;
    beat.position = candidate.position;
    beats.Append(beat);
}
} // namespace

void FilterBeatsByGrid(CBeatList& beats, std::span<const TBeatCandidate> candidates, const TBeatGrid& grid,
                       TBeatFilterState& state)
{
    for (const TBeatCandidate& candidate : candidates)
    {
        if (candidate.position <= state.lastSeen)
            continue;

        // Moves on even for a candidate that is then refused, so a later call with an overlapping
        // list does not judge it again.
        state.lastSeen = candidate.position;
        const bool accepted = &candidate == &candidates.front() || candidate.level > kStrongLevel ||
                              candidate.strengthClass > kStrongClass ||
                              LiesOnGrid(candidate.position, grid, candidates.size());
        if (accepted && !IsMaskedBy(state.lastStored, candidate))
        {
            state.lastStored = candidate;
            Append(beats, candidate);
        }
    }
}

void MergeBeatCandidates(CBeatList& beats, std::span<const TBeatCandidate> candidates, int64_t minimum)
{
    for (; candidates.size() >= kGroupSize; candidates = candidates.subspan(kGroupSize))
    {
        const std::span group = candidates.first(kGroupSize);
        // Ends the whole merge, not just this group. In a sorted group the first position stands
        // for all four against the minimum.
        if (group.front().position < minimum || !std::ranges::is_sorted(group, {}, &TBeatCandidate::position))
            return;

        for (size_t member = 0; member < kGroupSize; ++member)
            if (!IsOutlier(group, member) && beats.FindFrom(group[member].position) == beats.Count())
                Append(beats, group[member]);
    }
}
