/*
 * Counts the samples since the last loud one to decide, block by block, whether the input is
 * quiet. While it is, a smoothed power sets a target gain, which the applied gain follows sample
 * by sample. The state carries over between calls, so blocks must come in order.
 */
#include "TempoPitch/Pitch/InputGain.h"

#include "Base/Samples.h"
#include "TempoPitch/Pitch/AnalysisBlockStore.h"

#include <cmath>

namespace
{
constexpr float kLoudSample = kShortScale / 10;
constexpr float kTargetRms = 1084.0613f;
constexpr float kKneeLevel = 60.959f;         // -54.6 dBFS
constexpr float kUnityGainLevel = 3.4281030f; // -79.6 dBFS: from here to the knee, the gain grows with the level
constexpr float kNegligible = 1e-10f;

float GateLevel(uint32_t options)
{
    const double decibels = options & PitchOption::MedianPeriod ? -75 : -79.607925;
    return static_cast<float>(std::pow(10, decibels / 20) * INT16_MAX);
}

float SmoothingCoefficient(int sampleRate, double slowness)
{
    // At 44,100 Hz the rise gets about 0.0011 and the fall 0.0001, time constants of some 21 and
    // 220 ms.
    return static_cast<float>(8.8 / sampleRate / std::log(slowness));
}

// Keeps the decaying averages out of the denormal range, where arithmetic can be very slow.
float FlushedToZero(float value)
{
    return value < kNegligible ? 0 : value;
}
} // namespace

CInputGain::CInputGain(int sampleRate, uint32_t options)
    : m_gateLevel(GateLevel(options)), m_rise(SmoothingCoefficient(sampleRate, 1.2)),
      m_fall(SmoothingCoefficient(sampleRate, 7)), m_quietLimit(5 * sampleRate)
{
}

void CInputGain::ApplyInputGain(std::span<float> samples)
{
    const bool wasQuiet = m_quiet;
    // The state after the last sample rules the whole block. One that turns loud is still
    // processed, with a target of 1.
    m_quiet = EndsQuiet(samples);
    if (!wasQuiet && !m_quiet)
        return;
    if (!wasQuiet)
    {
        m_envelope = m_target = 0;
        m_gain = 1;
    }

    for (float& sample : samples)
    {
        m_envelope = FlushedToZero(m_envelope + m_rise * (sample * sample - m_envelope));
        const float target = m_quiet ? QuietGain(std::sqrt(m_envelope)) : 1;
        // The target is compared with the one before, not with the gain; an unchanged target takes
        // the slower speed.
        const float speed = target > m_target ? m_rise : m_fall;
        m_target = target;
        m_gain = FlushedToZero((1 - speed) * m_gain + speed * target);
        sample = std::clamp(sample * m_gain, -kShortScale, kShortScale);
    }
}

bool CInputGain::EndsQuiet(std::span<const float> samples)
{
    bool quiet = m_quiet;
    for (const float sample : samples)
    {
        if (std::abs(sample) > kLoudSample)
        {
            m_quietSamples = 0;
            quiet = false;
        }
        // Counts samples of all channels together, so interleaved stereo reaches the limit after
        // 2.5 seconds.
        if (++m_quietSamples > m_quietLimit)
        {
            m_quietSamples = 0;
            quiet = true;
        }
    }
    return quiet;
}

float CInputGain::QuietGain(float rms) const
{
    if (rms < m_gateLevel)
        return 0;
    // Both curves meet at the knee with a gain of about 17.8. An RMS of 20 gets 5.8, and one of
    // 200 gets 5.4, which lifts it to the target.
    return rms < kKneeLevel ? rms / kUnityGainLevel : kTargetRms / rms;
}
