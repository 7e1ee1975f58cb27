#pragma once

/// Tempo estimates from onsets and from a histogram of their intervals. Tempi are in beats a minute, 0 for none;
/// positions are frames at 44.1 kHz.

#include <array>
#include <cstdint>
#include <span>

constexpr double BeatFrames(double tempo)
{
    return 60.0 * 44100.0 / tempo;
}

/// How often each tempo was seen, in steps of 0.1 beats a minute.
using TTempoHistogram = std::array<float, 4000>;

struct TTempoCluster
{
    float centroid = 0.0f; ///< A tempo.
    float mass = 0.0f;
};

/// The heaviest first; empty ones where there are fewer.
using TTempoClusters = std::array<TTempoCluster, 6>;

/// The runs of bins that have an empty bin on either side.
TTempoClusters FindSeparateClusters(const TTempoHistogram& histogram);

/// The surroundings, two beats a minute either way, of the peaks above 5 % of the highest.
TTempoClusters FindPeakClusters(const TTempoHistogram& histogram);

/// The mean tempo of the pairs of onsets that lie, at nearly that tempo, a large whole number of beats apart; `tempo`
/// itself when there are none.
double RefineTempoFromOnsets(double tempo, std::span<const int32_t> onsets);

/// The first of the tempi whose beat is more than half and less than one and a half times the reference's.
float SelectTempoInRange(const std::array<float, 4>& tempi, float reference);

/// The highest tempo that stands to others as 2:1, 3:2 or 5:4. The highest of all needs two such partners.
float SelectHarmonicTempo(std::array<float, 4> tempi);
