#pragma once

#include "Base/Buffer.h"
#include "TempoPitch/Pitch/SpectralPeaks.h"
#include "TempoPitch/Signal/RealFft.h"

/// From here up, the spectrum is trusted more than the RAPT tracker.
inline constexpr float kHighestHintHertz = 800;

/// The strongest bin within `reach` times `bin` of it, when 20 ln of their ratio of power exceeds `limit`; else `bin`.
int RefineFundamental(std::span<const float> power, int bin, double reach, double limit);

/// Follows the fundamental from frame to frame.
class CFundamentalSearch
{
public:
    struct TFinding
    {
        float totalPower = 0;
        float power = 0;     ///< At the fundamental.
        float bandwidth = 0; ///< Of what was kept below the band's centre, relative to its frequency.
    };

    CFundamentalSearch(float binHertz, uint32_t options) : m_binHertz(binHertz), m_options(options) {}
    [[nodiscard]] bool Allocate(int frameLength) { return m_power.Allocate(frameLength / 2); }

    /// Transforms a frame, and the same frame one sample on, in place, and cuts the first's spectrum down to a narrow
    /// band around its fundamental. A positive hint is the RAPT tracker's estimate.
    TFinding FindFundamental(std::span<float> frame, std::span<float> laterFrame, CRealFft& fft, float hintHertz);

    /// Of the last frame; 0 for none.
    int FundamentalBin() const { return m_bin; }
    void Forget() { m_bin = 0; }

private:
    struct TBand
    {
        int centre = 0;
        float power = 0;
        float energy = 0;
    };

    bool IsFollowing() const { return m_bin > 0 && m_stability >= 2; }
    float PowerAt(int bin) const { return bin < m_power.Count() ? m_power[bin] : 0; }

    float WeighPower(std::span<const float> spectrum);
    int ExpectedBin() const;
    const TSpectralPeak& ContinuingPeak(const TPeakTable& peaks);
    TBand ChooseBand(const TPeakTable& peaks, int hintBin);
    TBand MoveTo(int bin, float energy);
    /// Answers the relative bandwidth.
    float KeepBand(std::span<float> spectrum, const TBand& band);

    const float m_binHertz;
    const uint32_t m_options;
    CBuffer<float> m_power;
    int m_bin = 0;
    int m_stability = 0; ///< The frames for which the fundamental has stayed in place.
};
