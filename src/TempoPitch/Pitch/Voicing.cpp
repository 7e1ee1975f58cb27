#include "TempoPitch/Pitch/Voicing.h"

#include <cmath>

namespace
{
constexpr float kFullScale = 32768;
constexpr int kVoters = 7;
constexpr float kCrossingWeight = 0.35f;

bool BecomesVoiced(const TPeriodShape& shape)
{
    return shape.crossingRate * kCrossingWeight < shape.rms && shape.peakRate < 0.4f && shape.rms > 0.02f;
}

bool StaysVoiced(const TPeriodShape& shape, double unsteadiness)
{
    const bool faintAndUnsteady = unsteadiness > 0.1 && shape.rms < 0.1f;
    return unsteadiness * 0.9 + shape.crossingRate * kCrossingWeight < shape.rms * 10 && shape.peakRate < 0.8f &&
           !faintAndUnsteady;
}
} // namespace

TPeriodShape MeasurePeriod(const CMonoRing& input, int64_t start, int64_t end, int longest)
{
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

    const float count = static_cast<float>(std::clamp<int64_t>(end - start, 1, longest));
    return {.amplitude = (highest - lowest) / 2 / kFullScale,
            .rms = std::sqrt(energy / count) / kFullScale,
            .crossingRate = crossings / count,
            .peakRate = peaks / count};
}

bool CVoicingVote::DecideVoicing(const TPeriodShape& shape, double unsteadiness, bool wasVoiced)
{
    const bool voiced = wasVoiced ? StaysVoiced(shape, unsteadiness) : BecomesVoiced(shape);
    m_votes = (m_votes << 1 | voiced) & ((1u << kVoters) - 1);
    return std::popcount(m_votes) > kVoters / 2;
}
