/*
 * Turns a histogram of tempi into a short ranking of clusters, and picks or refines a tempo from
 * such candidates. Both cluster searches hand their ranges of bins to `Enter`, which keeps the
 * ranking sorted by mass; they differ in whether empty bins or local peaks mark out a range. The
 * remaining functions work on plain tempi and onsets and keep no state, so they can be called in
 * any order.
 */
#include "TempoPitch/Beat/Extras/TempoEstimates.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace
{
constexpr float kTempoPerBin = 0.1f;
constexpr int kFirstBin = 10;
constexpr int kLastBin = 3990;
constexpr int kPeakReachBins = 20;
constexpr float kLowestPeakShare = 0.05f;

constexpr int kFewestBeatsApart = 23;
constexpr int kMostBeatsApart = 127;
constexpr double kFrameTolerancePerBeat = 0.75;

/// Ratios from the first value up to the second.
constexpr std::pair<float, float> kHarmonicRatios[] = {{1.95f, 2.05f}, {1.475f, 1.525f}, {1.24f, 1.26f}};

/// Enters the cluster of the bins `first` to `last` in its place, if it is among the heaviest.
void Enter(TTempoClusters& clusters, const TTempoHistogram& histogram, int first, int last)
{
    // The centroid is the mean bin weighted by count: counts 1, 2, 1 in bins 1200 to 1202 give
    // 4804 / 4 = 1201, which is a tempo of 120.1.
    float mass = 0.0f;
    float moment = 0.0f;
    for (int bin = first; bin <= last; ++bin)
    {
        mass += histogram[bin];
        moment += histogram[bin] * static_cast<float>(bin);
    }

    // Finds the first lighter cluster, so one of equal mass that was entered earlier stays ahead.
    // A range without counts has mass 0, finds no place even among empty clusters, and so never
    // reaches the division.
    const auto place = std::ranges::upper_bound(clusters, mass, std::greater(), &TTempoCluster::mass);
    if (place == clusters.end())
        return;
    std::shift_right(place, clusters.end(), 1);
    *place = {moment / mass * kTempoPerBin, mass};
}

bool AreHarmonic(float higher, float lower)
{
    const float ratio = lower > 0.0f ? higher / lower : 0.0f;
    return std::ranges::any_of(kHarmonicRatios,
                               [ratio](const auto& range) { return ratio >= range.first && ratio < range.second; });
}
} // namespace

TTempoClusters FindSeparateClusters(const TTempoHistogram& histogram)
{
    TTempoClusters clusters;
    int lastEmptyBin = -1;
    for (int bin = kFirstBin; bin <= kLastBin; ++bin)
    {
        if (histogram[bin] != 0.0f)
            continue;
        // Between two adjacent empty bins the range is empty, which `Enter` turns away. Counts
        // before the first empty bin or after the last one belong to no run.
        if (lastEmptyBin >= 0)
            Enter(clusters, histogram, lastEmptyBin + 1, bin - 1);
        lastEmptyBin = bin;
    }
    return clusters;
}

TTempoClusters FindPeakClusters(const TTempoHistogram& histogram)
{
    TTempoClusters clusters;
    const float threshold = kLowestPeakShare * std::ranges::max(histogram);
    for (int bin = kFirstBin; bin <= kLastBin; ++bin)
    {
        const int first = std::max(bin - kPeakReachBins, 0);
        const int last = std::min<int>(bin + kPeakReachBins, histogram.size() - 1);
        // Of equal counts within reach `max_element` names the first, so a flat top is entered
        // once, at its lowest bin. In an empty histogram the threshold is 0 and no bin exceeds it.
        if (histogram[bin] > threshold && std::max_element(&histogram[first], &histogram[last] + 1) == &histogram[bin])
            Enter(clusters, histogram, first, last);
    }
    return clusters;
}

double RefineTempoFromOnsets(double tempo, std::span<const int32_t> onsets)
{
    const double beat = BeatFrames(tempo);
    double sum = 0.0;
    double weight = 0.0;
    for (size_t first = 0; first < onsets.size(); ++first)
        for (const double second : onsets.subspan(first + 1))
        {
            const double distance = std::abs(second - onsets[first]);
            const double beats = std::round(distance / beat);
            // The distance is tested first, so `beats` is at least 23 when it divides. At tempo
            // 120 a beat has 22050 frames: onsets 529212 frames apart make 24 beats of 22050.5,
            // which is within the tolerance, and count with weight 24.
            if (distance > kFewestBeatsApart * beat && beats <= kMostBeatsApart &&
                std::abs(distance / beats - beat) < kFrameTolerancePerBeat)
            {
                sum += BeatFrames(1.0) / (distance / beats) * beats;
                weight += beats;
            }
        }
    return weight > 0.0 ? sum / weight : tempo;
}

float SelectTempoInRange(const std::array<float, 4>& tempi, float reference)
{
    // A reference of 120 accepts tempi between 80 and 240, both excluded.
    for (const float tempo : tempi)
        if (reference > 0.5f * tempo && reference < 1.5f * tempo)
            return tempo;
    return 0.0f;
}

float SelectHarmonicTempo(std::array<float, 4> tempi)
{
    // Partners are always slower, as the ratios all exceed 1. With 160, 120, 80 and 60, the 160
    // has only 80 as a partner and fails; 120 then needs just one, finds 80 at 3:2, and is
    // returned.
    std::ranges::sort(tempi, std::greater());
    int partnersNeeded = 2;
    for (const float tempo : tempi)
    {
        if (std::ranges::count_if(tempi, [tempo](float other) { return AreHarmonic(tempo, other); }) >= partnersNeeded)
            return tempo;
        partnersNeeded = 1;
    }
    return 0.0f;
}
