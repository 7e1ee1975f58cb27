#pragma once

/// A linear-phase split of interleaved stereo into a low and a high band, and the sums that put bands together again.

#include <span>
#include <vector>

/// 0.5 - 0.46 cos(2 pi i / (n - 1)).
void MakeCosineWindow(std::span<float> window);

/// sin(x) / x.
double Sinc(double x);

/// A windowed sinc, centred on tap n / 2, with a gain of 0.9999. `cutOff` is a fraction of the Nyquist frequency.
void DesignSincLowPass(std::span<float> taps, float cutOff);

class CFirBandSplit
{
public:
    explicit CFirBandSplit(std::span<const float> taps);

    /// The frames by which both bands lag the input.
    int Delay() const { return static_cast<int>(m_taps.size() / 2); }

    /// The low band is the filtered input; the high band is what the delayed input has beyond it.
    void FirBandSplit(std::span<const float> input, std::span<float> low, std::span<float> high);

private:
    float Past(size_t frames, size_t channel) const;

    std::vector<float> m_taps;
    std::vector<float> m_ring; ///< As many stereo frames as there are taps.
    size_t m_newest = 0;
};

void ApplyGainDb(std::span<float> samples, float decibels);

enum class SoloBand
{
    None,
    Low,
    Middle,
    High,
};

/// The sum of the three bands, or one of them alone.
void SumBands(std::span<const float> low, std::span<const float> middle, std::span<const float> high, SoloBand solo,
              std::span<float> out);

/// (`signal` - `band`) times `gain`.
void SubtractBand(std::span<const float> signal, std::span<const float> band, float gain, std::span<float> out);
