/*
 * Measures one period of the input and votes on whether the input is voiced. `MeasurePeriod`
 * reduces the period to levels and rates in a single pass over the ring. `DecideVoicing` tests
 * these against a strict or a lenient set of limits, chosen by the caller's `wasVoiced`, and
 * counts the result as one vote. The answer thus lags behind a change, and the calls must follow
 * the order of the periods.
 */
#include "TempoPitch/Pitch/Voicing.h"

#include "Base/Samples.h"

#include <cmath>

namespace
{
constexpr int kVoters = 7;
constexpr float kCrossingWeight = 0.35f;

bool BecomesVoiced(const TPeriodShape& shape)
{
    constexpr float kNoisyPeakRate = 0.4f;
    constexpr float kFaintRms = 0.02f;
    return shape.crossingRate * kCrossingWeight < shape.rms && shape.peakRate < kNoisyPeakRate && shape.rms > kFaintRms;
}

bool StaysVoiced(const TPeriodShape& shape, double unsteadiness)
{
    constexpr float kNoisyPeakRate = 0.8f;
    constexpr float kFaintRms = 0.1f;
    constexpr double kUnsteady = 0.1;
    constexpr double kUnsteadinessWeight = 0.9;
    constexpr float kLevelWeight = 10;

    // With an unsteadiness of 0.05 and a crossing rate of 0.1 this is 0.045 + 0.035 = 0.08, so an
    // rms above 0.008 is enough. Becoming voiced at that crossing rate takes more than 0.035.
    const double noisiness = unsteadiness * kUnsteadinessWeight + shape.crossingRate * kCrossingWeight;
    const bool faintAndUnsteady = unsteadiness > kUnsteady && shape.rms < kFaintRms;
    return noisiness < shape.rms * kLevelWeight && shape.peakRate < kNoisyPeakRate && !faintAndUnsteady;
}
} // namespace

TPeriodShape MeasurePeriod(const CMonoRing& input, int64_t start, int64_t end, int longest)
{
    // Both extremes start at 0, so a period that stays on one side of zero is measured from the
    // zero line.
    float highest = 0;
    float lowest = 0;
    float energy = 0;
    int crossings = 0;
    int peaks = 0;
    float previous = 0;
    bool wasRising = false;
    for (int64_t position = std::max(start, end - input.Length()); position < end; ++position)
    {
        const float sample = input[position];
        const bool rising = sample > previous;
        highest = std::max(highest, sample);
        lowest = std::min(lowest, sample);
        energy += sample * sample;
        crossings += (previous < 0) & (sample >= 0);
        peaks += wasRising & !rising;
        previous = sample;
        wasRising = rising;
    }

    // At least 1, so that an empty period gives zeros and not a division by zero.
    const float count = static_cast<float>(std::clamp<int64_t>(end - start, 1, longest));
    return {.amplitude = (highest - lowest) / 2 / kShortScale,
            .rms = std::sqrt(energy / count) / kShortScale,
            .crossingRate = crossings / count,
            .peakRate = peaks / count};
}

bool CVoicingVote::DecideVoicing(const TPeriodShape& shape, double unsteadiness, bool wasVoiced)
{
    const bool voiced = wasVoiced ? StaysVoiced(shape, unsteadiness) : BecomesVoiced(shape);
    // The mask drops the eighth vote. From a fresh start it takes four voiced periods to win:
    // 0b1111 has 4 ones, more than 7 / 2 = 3.
    m_votes = (m_votes << 1 | voiced) & ((1u << kVoters) - 1);
    return std::popcount(m_votes) > kVoters / 2;
}
