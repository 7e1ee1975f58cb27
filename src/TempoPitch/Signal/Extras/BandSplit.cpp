/*
 * Splits interleaved stereo with one FIR low pass and offers the gains and sums to recombine the
 * bands. `DesignSincLowPass` makes the taps that a `CFirBandSplit` can be built from. The splitter
 * keeps past frames in a ring, so a signal may be passed in consecutive blocks, each of whole
 * stereo frames. Its high band is a difference, so the two bands add up to the delayed input,
 * apart from rounding.
 */
#include "TempoPitch/Signal/Extras/BandSplit.h"

#include <cassert>
#include <cmath>
#include <numbers>

namespace
{
constexpr size_t kChannels = 2;
constexpr double kLowPassGain = 0.9999;
} // namespace

void MakeCosineWindow(std::span<float> window)
{
    // A single tap would divide by zero; with a step of 0 it becomes 0.5 - 0.46 = 0.04.
    const double step = window.size() > 1 ? 2.0 * std::numbers::pi / static_cast<double>(window.size() - 1) : 0.0;
    for (int i = 0; i < std::ssize(window); ++i)
        window[i] = static_cast<float>(0.5 - 0.46 * std::cos(step * i));
}

double Sinc(double x)
{
    // The quotient is 0 / 0 at x = 0, where its limit is 1.
    return std::abs(x) < 1e-50 ? 1.0 : std::sin(x) / x;
}

void DesignSincLowPass(std::span<float> taps, float cutOff)
{
    MakeCosineWindow(taps);

    // With an odd number of taps the sinc and the window share their centre: 5 taps have both at
    // tap 2.
    const int centre = static_cast<int>(taps.size() / 2);
    double sum = 0.0;
    // Shapes the tap first and then adds the shaped value, so the sum is the gain at frequency 0
    // that the next loop scales to `kLowPassGain`.
    for (int i = 0; i < std::ssize(taps); ++i)
        sum += taps[i] *= static_cast<float>(Sinc((i - centre) * std::numbers::pi * cutOff));

    for (float& tap : taps)
        tap *= static_cast<float>(kLowPassGain / sum);
}

CFirBandSplit::CFirBandSplit(std::span<const float> taps)
    : m_taps(taps.begin(), taps.end()), m_ring(taps.size() * kChannels)
{
    assert(!taps.empty());
}

float CFirBandSplit::Past(size_t frames, size_t channel) const
{
    // Adding the ring's length first keeps the unsigned difference from wrapping. With 5 taps, the
    // newest at 1 and 3 frames back, this is (1 + 5 - 3) % 5 = 3.
    return m_ring[(m_newest + m_taps.size() - frames) % m_taps.size() * kChannels + channel];
}

void CFirBandSplit::FirBandSplit(std::span<const float> input, std::span<float> low, std::span<float> high)
{
    for (size_t i = 0; i < input.size(); ++i)
    {
        const size_t channel = i % kChannels;
        // The ring moves on once a frame, at its first channel. The count restarts with each call,
        // so a block must begin with channel 0.
        if (channel == 0)
            m_newest = (m_newest + 1) % m_taps.size();
        // Stored before filtering, since tap 0 weights this very sample.
        m_ring[m_newest * kChannels + channel] = input[i];

        float filtered = 0.0f;
        for (size_t tap = 0; tap < m_taps.size(); ++tap)
            filtered += m_taps[tap] * Past(tap, channel);
        low[i] = filtered;
        high[i] = Past(Delay(), channel) - filtered;
    }
}

void ApplyGainDb(std::span<float> samples, float decibels)
{
    // 20 dB is a factor of 10, and -20 dB one of 0.1.
    const float gain = std::pow(10.0f, decibels / 20.0f);
    for (float& sample : samples)
        sample *= gain;
}

void SumBands(std::span<const float> low, std::span<const float> middle, std::span<const float> high, SoloBand solo,
              std::span<float> out)
{
    const auto heard = [solo](SoloBand band, float sample) {
        return solo == SoloBand::None || solo == band ? sample : 0;
    };
    // The size of `out` sets the length, so the three bands must be at least as long.
    for (size_t i = 0; i < out.size(); ++i)
        out[i] = heard(SoloBand::Low, low[i]) + heard(SoloBand::Middle, middle[i]) + heard(SoloBand::High, high[i]);
}

void SubtractBand(std::span<const float> signal, std::span<const float> band, float gain, std::span<float> out)
{
    for (size_t i = 0; i < out.size(); ++i)
        out[i] = (signal[i] - band[i]) * gain;
}
