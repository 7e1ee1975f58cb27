#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace host
{
/// Interleaved audio on the scale of 1.
struct TAudio
{
    std::vector<float> samples;
    int channels = 2;
    int sampleRate = 44100;

    int64_t Frames() const { return std::ssize(samples) / channels; }
    double Seconds() const { return static_cast<double>(Frames()) / sampleRate; }
};

inline constexpr float kShortScale = 32768.0f;

/// Rounded and saturated; a sample that came from 16 bits gets its value back.
inline int16_t ToShort(float sample)
{
    return std::isnan(sample) ? 0
                              : static_cast<int16_t>(std::lrint(std::clamp(sample * kShortScale, -32768.0f, 32767.0f)));
}
} // namespace host
