#pragma once

#include <cstdint>
#include <span>

/// Brings quiet material, with no sample above -20 dBFS for a while, to about -30 dBFS so that its pitch can be
/// judged, and mutes what lies below a gate. Loud material passes untouched.
class CInputGain
{
public:
    CInputGain(int sampleRate, uint32_t options);

    /// Works in place on samples of the 16-bit scale, whatever their channel.
    void ApplyInputGain(std::span<float> samples);

private:
    bool EndsQuiet(std::span<const float> samples);
    float QuietGain(float rms) const;

    const float m_gateLevel;
    const float m_rise; ///< Also the coefficient of the envelope.
    const float m_fall;
    const int m_quietLimit;

    bool m_quiet = true;
    int m_quietSamples = 0;
    float m_envelope = 0; ///< Of the power.
    float m_target = 0;
    float m_gain = 1;
};
