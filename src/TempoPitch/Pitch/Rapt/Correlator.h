#pragma once

#include "Base/Buffer.h"

struct TLagPeak
{
    int lag = 0;
    float value = 0;
};

/// The top of the parabola through three neighbouring values.
struct TInterpolatedPeak
{
    float offset = 0; ///< From the middle one.
    float value = 0;
};

TInterpolatedPeak InterpolatePeak(float before, float middle, float after);

/// The normalised cross-correlation of a short window with the signal that follows it, over a range of lags.
class CCorrelator
{
public:
    /// False without memory.
    [[nodiscard]] bool Init(int window, int firstLag, int lagCount);

    /// Correlates at every lag. `samples` reaches at least a window past the range's end.
    void CrossCorrelate(std::span<const float> samples);
    /// Correlates at the seven lags around each candidate only; all others count as 0.
    void CrossCorrelateAround(std::span<const float> samples, std::span<const TLagPeak> candidates);

    /// The highest correlation; its value is 0 when none is positive.
    TLagPeak Maximum() const { return m_maximum; }

    /// The local maxima above `threshold` times the highest, by lag. They last until the next call.
    std::span<TLagPeak> FindCandidates(float threshold);
    TInterpolatedPeak Interpolate(const TLagPeak& candidate) const;

private:
    /// False when the reference window is silent.
    bool Load(std::span<const float> samples);
    /// `damping` is added to the product of the energies, and keeps faint noise from correlating well.
    void CorrelateLags(int begin, int end, double damping);

    int m_window = 0;
    int m_firstLag = 0;
    CBuffer<float> m_samples; ///< Less the reference window's mean.
    double m_referenceEnergy = 0;
    CBuffer<float> m_correlations;
    TLagPeak m_maximum;
    CBuffer<TLagPeak> m_candidates;
};
