#include "TempoPitch/Grains/GrainProcess.h"

#include <cmath>

namespace
{
/// Stands for the length of a segment whose end is not known.
constexpr int64_t kVast = int64_t{1} << 40;

/// The start of a segment that a closing grain must not play again.
constexpr int64_t kAttackFrames = 1024;

/// Fewer frames than this cannot carry a crossfade.
constexpr int kShortestBridge = 4;
} // namespace

CGrainProcess::CGrainProcess(CGrainProcessor& grains, int64_t start, int64_t timeLine, bool segmented)
    : m_grains(grains), m_segmented(segmented), m_start(start), m_srcPos(static_cast<double>(timeLine)),
      m_readPos(start), m_laid({0, m_srcPos})
{
}

void CGrainProcess::LayGrains(const TGrainBlock& block)
{
    while (m_outPos < block.end)
    {
        const TRest rest = SegmentByBeats(block);
        if (rest.end <= m_start)
            Advance(block.end - m_outPos, block.ratio); // Past the end of the material.
        else if (m_closing || !StretchProcess(block, rest))
            ComputeFinalGrain(block, rest);
    }
}

double CGrainProcess::SourceAtEnd(const TGrainBlock& block) const
{
    return m_srcPos - static_cast<double>(m_outPos - block.end) / block.ratio;
}

double CGrainProcess::LaidSourceAtEnd(const TGrainBlock& block) const
{
    const double ratio = m_laidRatio > 0 ? m_laidRatio : block.ratio;
    return m_laid.SourceAt(static_cast<double>(block.end), {static_cast<double>(m_outPos), m_srcPos}, ratio);
}

bool CGrainProcess::PlaysEarlierRatio(double ratio) const
{
    const auto played = static_cast<double>(m_grains.Position());
    return m_laid.BentAfter(played) ||
           (m_laidRatio > 0 && m_laidRatio != ratio && static_cast<double>(m_outPos) > played);
}

void CGrainProcess::Advance(int64_t frames, double ratio)
{
    m_laid.Played(static_cast<double>(m_grains.Position()));
    if (ratio != m_laidRatio && m_laidRatio > 0)
        m_laid.Bend({static_cast<double>(m_outPos), m_srcPos});
    m_laidRatio = ratio;
    m_outPos += frames;
    m_srcPos += static_cast<double>(frames) / ratio;
}

void CGrainProcess::PlaceGrain(int hop, int fadeOut, double ratio)
{
    if (ratio != m_laidRatio && m_laidRatio > 0)
        m_ratioChange = TRatioChange{m_outPos, static_cast<double>(m_readPos - m_lag) - m_srcPos};
    m_grains.CreateGrain({m_readPos, m_outPos, hop + fadeOut, m_fadeIn, fadeOut});
    m_readPos += hop;
    m_fadeIn = fadeOut;
    Advance(hop, ratio);
}

CGrainProcess::TRest CGrainProcess::SegmentByBeats(const TGrainBlock& block) const
{
    const CInputRing& input = m_grains.Input();
    const std::optional<int64_t> known = m_segmented ? NextSegment(block, input, m_start) : input.DataEnd();
    const int64_t end = std::min(known.value_or(INT64_MAX), m_readPos + kVast);
    return {end, std::max<int64_t>(std::llround((static_cast<double>(end) - m_srcPos) * block.ratio), 0)};
}

/// The final grain ends on the segment's last source frame and its last output frame at once, which fixes its start.
/// When that start is not one to go on from, a bridging grain comes first, and this is called again.
void CGrainProcess::ComputeFinalGrain(const TGrainBlock& block, const TRest& rest)
{
    const int64_t finalStart = rest.end - rest.output;
    const int64_t afterAttack = m_start + std::min(kAttackFrames, (rest.end - m_start) / 3);
    const bool seamless = m_fadeIn == 0;
    const bool fits = seamless ? finalStart == m_readPos : finalStart >= afterAttack;

    const int64_t bridgeStart = seamless ? m_readPos : afterAttack;
    const auto bridge =
        static_cast<int>(std::clamp<int64_t>(std::min(rest.end - bridgeStart, rest.output), 0, INT_MAX));
    m_closing = !fits && bridge >= kShortestBridge;
    if (m_closing)
    {
        const int fadeOut = std::min(CrossfadeLength(block.settings, block.ratio), bridge / 2);
        m_readPos = bridgeStart;
        PlaceGrain(bridge - fadeOut, fadeOut, block.ratio);
        return;
    }

    m_readPos = finalStart;
    PlaceGrain(static_cast<int>(rest.output), 0, block.ratio);
    m_start = rest.end;
    m_lag = 0;
}
