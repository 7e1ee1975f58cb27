/*
 * Finds the lags at which a signal resembles its own beginning. Both entry points have Load remove
 * the mean and reset the results, then CorrelateLags fills in correlations and tracks the maximum,
 * over the whole range or around given candidates. FindCandidates and Interpolate read what the
 * latest correlation left behind.
 */
#include "TempoPitch/Pitch/Rapt/Correlator.h"

#include "TempoPitch/Signal/Vector.h"

#include <cmath>

TInterpolatedPeak InterpolatePeak(float before, float middle, float after)
{
    // The parabola's square coefficient. Values 0.6, 0.9 and 0.8 give -0.2, hence an offset of
    // 0.25 and a top of 0.9125. Near 0 the three lie on a line, and the division below would run
    // away.
    const float curvature = after - middle + (before - after) / 2;
    if (std::abs(curvature) <= 1e-6f)
        return {0, middle};

    const float offset = (before - after) / (4 * curvature);
    return {offset, middle - offset * offset * curvature};
}

bool CCorrelator::Init(int window, int firstLag, int lagCount)
{
    m_window = window;
    m_firstLag = firstLag;
    return m_samples.Allocate(window + firstLag + lagCount) && m_correlations.Allocate(lagCount) &&
           m_candidates.Allocate(lagCount);
}

void CCorrelator::CrossCorrelate(std::span<const float> samples)
{
    if (Load(samples))
        CorrelateLags(m_firstLag, m_firstLag + m_correlations.Count(), 0);
}

void CCorrelator::CrossCorrelateAround(std::span<const float> samples, std::span<const TLagPeak> candidates)
{
    constexpr int kNeighbourhood = 7;
    constexpr double kDamping = 10000;
    if (!Load(samples))
        return;

    for (const TLagPeak& candidate : candidates)
    {
        // Near the range's start the seven lags shift up instead of shrinking: with a first lag of
        // 20, candidate 21 covers 20 to 26.
        const int begin = std::max(candidate.lag - kNeighbourhood / 2, m_firstLag);
        const int end = std::min(begin + kNeighbourhood, m_firstLag + m_correlations.Count());
        if (begin < end)
            CorrelateLags(begin, end, kDamping);
    }
}

std::span<TLagPeak> CCorrelator::FindCandidates(float threshold)
{
    const float lowest = threshold * m_maximum.value;
    size_t count = 0;
    // Leaving out the ends gives each candidate two neighbours, which Interpolate reads unchecked.
    for (int i = 1; i < m_correlations.Count() - 2; ++i)
    {
        const float value = m_correlations[i];
        if (value > lowest && value >= m_correlations[i - 1] && value >= m_correlations[i + 1])
            m_candidates[count++] = {m_firstLag + i, value};
    }
    return std::span(m_candidates).first(count);
}

TInterpolatedPeak CCorrelator::Interpolate(const TLagPeak& candidate) const
{
    const int index = candidate.lag - m_firstLag;
    return InterpolatePeak(m_correlations[index - 1], m_correlations[index], m_correlations[index + 1]);
}

bool CCorrelator::Load(std::span<const float> samples)
{
    const float mean = SigMean(samples.first(m_window));
    std::ranges::transform(samples.first(m_samples.size()), m_samples.begin(),
                           [mean](float sample) { return sample - mean; });

    m_referenceEnergy = SigDot(std::span(m_samples).first(m_window), m_samples);
    m_correlations.Zero();
    // The value starts at 0, so only a positive correlation replaces it. Lag -1 then means that
    // none was positive, and lag 0 that the window was silent.
    m_maximum = {m_referenceEnergy > 0 ? -1 : 0, 0};
    return m_referenceEnergy > 0;
}

void CCorrelator::CorrelateLags(int begin, int end, double damping)
{
    const auto windowAt = [this](int lag) { return std::span<const float>(m_samples).subspan(lag, m_window); };
    const auto powerAt = [this](int index) { return static_cast<double>(m_samples[index]) * m_samples[index]; };

    double energy = SigDot(windowAt(begin), windowAt(begin));
    for (int lag = begin; lag < end; ++lag)
    {
        // Rounding in the running sum could carry it to 0 or below, which would spoil the root.
        energy = std::max(energy, 1.0);
        const auto value =
            static_cast<float>(SigDot(windowAt(0), windowAt(lag)) / std::sqrt(m_referenceEnergy * energy + damping));
        m_correlations[lag - m_firstLag] = value;
        if (value > m_maximum.value)
            m_maximum = {lag, value};
        // Slides the window by one sample instead of summing anew. After the range's last lag this
        // reads the final sample that Init made room for.
        energy += powerAt(lag + m_window) - powerAt(lag);
    }
}
