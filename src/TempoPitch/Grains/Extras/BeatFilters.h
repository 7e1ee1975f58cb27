#pragma once

/// Two ways to thin out candidates for beats. Positions are frames at 44.1 kHz.

#include "TempoPitch/Beat/BeatList.h"

#include <span>

struct TBeatCandidate
{
    int64_t position;
    int strengthClass;
    float level = 0.0f;
};

/// A grid of beats from frame 0 to `end`.
struct TBeatGrid
{
    float tempo; ///< Beats a minute.
    int64_t end; ///< A grid of a million frames or more is not used.
};

/// What `FilterBeatsByGrid` carries from call to call.
struct TBeatFilterState
{
    int64_t lastSeen = 0;
    TBeatCandidate lastStored{0, 0};
};

/// Appends the candidates not seen before that lie on a beat, a half, a third or a quarter of the grid, or are strong,
/// or come first. One that follows closely on a much stronger one is left out.
void FilterBeatsByGrid(CBeatList& beats, std::span<const TBeatCandidate> candidates, const TBeatGrid& grid,
                       TBeatFilterState& state);

/// Appends candidates four at a time, for as long as they rise and lie at or after `minimum`. Within each four, one
/// that lies close to a neighbour of a much higher class is left out, as is any up to the list's last beat.
void MergeBeatCandidates(CBeatList& beats, std::span<const TBeatCandidate> candidates, int64_t minimum);
