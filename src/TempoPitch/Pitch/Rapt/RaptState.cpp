/*
 * Turns blocks of samples into pitch hypotheses, frame by frame. Process downsamples the block,
 * loads it into the stationarity meter, and for each frame finds rough lags, refines them at the
 * full rate and appends the candidates to m_paths, which decides at the end. m_position carries on
 * from block to block, so blocks have to arrive in order.
 */
#include "TempoPitch/Pitch/Rapt/RaptState.h"

bool CRaptState::Init(double sampleRate, const F0Params& params)
{
    m_sizes = TRaptSizes(sampleRate, params);
    m_params = params;
    // At least 1 keeps candidateCount - 1 from going negative in KeepStrongest; the upper limit
    // keeps the frame's fixed array from overflowing.
    m_params.candidateCount = std::clamp(params.candidateCount, 1, TRaptHypotheses::kMostCandidates);
    m_position = 0;

    const int decimation = m_sizes.decimation;
    return m_downsampler.Init(sampleRate, decimation, m_sizes.BlockLength()) && m_stationarity.Init(m_sizes) &&
           m_rough.Init(m_sizes.window / decimation + 1, std::max(m_sizes.shortestLag / decimation, 1),
                        m_sizes.LagCount() / decimation + 1) &&
           m_exact.Init(m_sizes.window, m_sizes.shortestLag, m_sizes.LagCount()) && m_paths.Init(m_sizes, m_params);
}

std::optional<std::span<const TRaptEstimate>> CRaptState::Process(std::span<const float> block,
                                                                  CRaptPaths::Urgency urgency)
{
    if (std::ssize(block) != m_sizes.BlockLength())
        return std::nullopt;

    const int frames = CountFrames(m_sizes.BlockLength(), m_sizes.padding, m_sizes.step);
    const int needed = ((frames - 1) * m_sizes.step + m_sizes.CorrelationSpan()) / m_sizes.decimation;
    const std::span<const float> decimated =
        m_downsampler.Downsample(block, m_sizes.blockStep, needed, urgency == CRaptPaths::Urgency::Final);
    if (decimated.empty())
        return std::nullopt;

    // Loading has to come before the loop, while m_position is still that of the block's first
    // sample.
    m_stationarity.Load(block, m_position);
    for (int start = 0; start < frames * m_sizes.step; start += m_sizes.step)
    {
        TRaptHypotheses frame{.position = m_position, .stationarity = m_stationarity.Measure(m_position)};
        FindCandidates(block.subspan(start), FindRoughLags(decimated.subspan(start / m_sizes.decimation)), frame);
        if (!m_paths.Append(frame))
            return std::nullopt;
        m_position += m_sizes.step;
    }
    return m_paths.Decide(urgency);
}

/// The lags are those of the full rate.
std::span<const TLagPeak> CRaptState::FindRoughLags(std::span<const float> decimated)
{
    m_rough.CrossCorrelate(decimated);
    const std::span<TLagPeak> peaks = m_rough.FindCandidates(m_params.candidateThreshold);
    for (TLagPeak& peak : peaks)
    {
        const TInterpolatedPeak top = m_rough.Interpolate(peak);
        // Interpolation needs the decimated lag, so it precedes the scaling. Lag 12 with an offset
        // of 0.3 and a decimation of 4 becomes 48 + 1 = 49.
        peak.lag = peak.lag * m_sizes.decimation + static_cast<int>(top.offset * m_sizes.decimation + 0.5f);
        peak.value = (1 - peak.lag * m_params.lagWeight / m_sizes.LagCount()) * top.value;
    }
    return KeepStrongest(peaks);
}

void CRaptState::FindCandidates(std::span<const float> samples, std::span<const TLagPeak> roughLags,
                                TRaptHypotheses& frame)
{
    m_exact.CrossCorrelateAround(samples, roughLags);
    for (const TLagPeak& peak : KeepStrongest(m_exact.FindCandidates(m_params.candidateThreshold)))
    {
        // The fraction refines only the pitch: at 10000 Hz, lag 80 and offset 0.25 give 124.6 Hz,
        // while the path costs keep using lag 80.
        const double period = peak.lag + static_cast<double>(m_exact.Interpolate(peak).offset);
        frame.candidates[frame.count++] = {
            .lag = peak.lag, .f0 = static_cast<float>(m_sizes.sampleRate / period), .peak = peak.value};
    }
    // The unvoiced hypothesis keeps the default lag and pitch. It is added even without peaks, so
    // Append has at least one candidate to take the minimum of.
    frame.candidates[frame.count++] = {.peak = m_exact.Maximum().value};
}

/// Leaves room for the unvoiced hypothesis.
std::span<const TLagPeak> CRaptState::KeepStrongest(std::span<TLagPeak> peaks) const
{
    std::ranges::sort(peaks, [](const TLagPeak& first, const TLagPeak& second) {
        return first.value != second.value ? first.value > second.value : first.lag < second.lag;
    });
    return peaks.first(std::min<size_t>(peaks.size(), m_params.candidateCount - 1));
}
