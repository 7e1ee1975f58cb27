/*
 * Rates how spectrum and level change at a frame, from two windows centred half a
 * statisticsInterval after and before it. Load must supply the block before Measure has Analyse
 * model the windows, and it keeps some earlier samples in front for those that reach back.
 */
#include "TempoPitch/Pitch/Rapt/Stationarity.h"

namespace
{
constexpr double kMemorySeconds = 0.05;
constexpr float kStabilisation = 30;
constexpr float kPreemphasis = 0.4f;
constexpr float kOnsetSimilarity = 0.02f;

/// 1 for equal spectra, whose distance is 1.
float Similarity(double distance)
{
    constexpr double kPole = 0.8;
    constexpr double kLeastDistance = 0.81;
    // Distance 1 gives 0.2 / 0.2 = 1 and distance 1.8 gives 0.2; the floor of 0.81 caps the result
    // at about 20 and keeps the divisor positive.
    return static_cast<float>((1 - kPole) / (std::max(kLeastDistance, distance) - kPole));
}

float RmsRatio(float rms, float earlierRms)
{
    // The small addition keeps the ratio above 0 when a sound falls silent, since the path costs
    // divide by it.
    if (earlierRms > 0)
        return (rms + 0.001f) / earlierRms;
    return rms > 0 ? 2 : 1;
}
} // namespace

bool CStationarityMeter::Init(const TRaptSizes& sizes)
{
    m_sizes = sizes;
    m_order = std::min(2 + static_cast<int>(0.001 * sizes.sampleRate), kMaxLpcOrder);
    // An unused entry starts at -1, which no lookup matches because Measure turns negative starts
    // away.
    m_recent.fill({});
    return m_analyser.Init(sizes.statisticsWindow, RaptWindow::Hann) &&
           m_samples.Allocate(static_cast<int>(kMemorySeconds * sizes.sampleRate) + sizes.BlockLength());
}

void CStationarityMeter::Load(std::span<const float> block, int64_t position)
{
    const int memory = m_samples.Count() - m_sizes.BlockLength();
    std::copy_n(m_samples.begin() + m_sizes.blockStep, memory, m_samples.begin());
    std::ranges::copy(block, m_samples.begin() + memory);
    m_samplesStart = position - memory;
}

TStationarity CStationarityMeter::Measure(int64_t framePosition)
{
    const int64_t start = framePosition + (m_sizes.statisticsInterval - m_sizes.statisticsWindow) / 2;
    if (start < 0)
        return {};

    const TWindow current = Analyse(start);
    if (start < m_sizes.statisticsInterval)
        return {kOnsetSimilarity, current.rms, 1};

    const TWindow earlier = Analyse(start - m_sizes.statisticsInterval);
    return {Similarity(ItakuraDistance(current.model, earlier.model)), current.rms, RmsRatio(current.rms, earlier.rms)};
}

CStationarityMeter::TWindow CStationarityMeter::Analyse(int64_t start)
{
    if (const auto known = std::ranges::find(m_recent, start, &TWindow::start); known != m_recent.end())
        return *known;

    TWindow& window = m_recent[m_nextRecent++ % m_recent.size()];
    // The earlier window starts about 25 ms before its frame, within the 50 ms kept in front of
    // the block.
    const std::span<const float> samples = std::span(m_samples).subspan(static_cast<size_t>(start - m_samplesStart));
    window.start = start;
    window.rms = static_cast<float>(m_analyser.WindowRms(samples));
    m_analyser.Lpc(samples, m_order, kStabilisation, kPreemphasis, window.model);
    return window;
}
