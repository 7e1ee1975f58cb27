#include "TempoPitch/Grains/FrameStretch.h"

#include <cmath>

namespace
{
/// A transient counts from this many frames into a grain, up to this many analysis hops ahead.
constexpr int kTransientMargin = 50;
constexpr int kTransientHops = 7;
} // namespace

// Each grain is read about the time line and heard about its centre, a centre's worth of output frames later, at the
// pace of the source. The source that opens a run at the start of play is heard as it is, so the lag grows through it.
// A run that takes over opens with its time line its whole lag ahead of the place due, and lets hear a centre of the
// source as it is, ahead of that place or behind it, until its grains are whole there: what it hands back in that time
// is the place due, or what that opening gained on it would stay ahead for good.
double CFrameStretch::HeardLag(int64_t output, double ratio) const
{
    if (!m_running || ratio <= 0.0)
        return 0.0;
    const int64_t runStart = m_dryEnd - m_spectral.Centre();
    const auto since = static_cast<double>(std::max<int64_t>(output - runStart, 0));
    const auto centre = static_cast<double>(m_spectral.Centre());
    const double laidAgo = m_tookOver ? centre : std::min(since, centre);
    const double lag = laidAgo * (1.0 / ratio - 1.0);
    // The grains heard were laid a centre ago: those laid before the last change of ratio went on at the old one.
    if (m_laidRatio <= 0.0 || m_earlierRatio <= 0.0)
        return lag;
    const double from = static_cast<double>(output) - laidAgo;
    const double earlier =
        std::max(0.0, std::min(static_cast<double>(m_ratioFrom), static_cast<double>(output)) - from);
    return lag + earlier * (1.0 / m_earlierRatio - 1.0 / m_laidRatio);
}

bool CFrameStretch::StretchProcess(const TGrainBlock& block, const TRest& rest)
{
    const int reach = (block.ratio > 1.0 ? 1 : 2) * m_spectral.Length();
    if (m_srcPos + reach > static_cast<double>(rest.end) || m_spectral.Centre() > rest.output)
    {
        if (m_running)
            EndFrames();
        return false;
    }

    const bool primed = std::exchange(m_takesOver, false) && TakeOver(block);
    if (!m_running && !primed)
        StartFrames();
    StretchFrames(block);
    return true;
}

bool CFrameStretch::TakeOver(const TGrainBlock& block)
{
    const double lag = m_spectral.Centre() * (1.0 / block.ratio - 1.0);
    const int64_t back = m_spectral.Length() - m_spectral.SynthesisHop();
    const double srcPos = m_srcPos + lag - static_cast<double>(back) / block.ratio;
    CInputRing& input = m_grains.Input();
    const int64_t held = input.Frames().Start();
    // The engine's time line goes on from the run's, which lies behind the frame heard when slowing down.
    input.RestartPlayAt(std::llround(m_srcPos + lag));
    if (std::floor(srcPos) < static_cast<double>(held))
    {
        // The opening plays the source as it is, and the time line keeps its lag, so that what follows is heard at its
        // place. Slowing down, it plays from the time line, or from the first frame held where that lies before.
        // Speeding up, at the source's own pace it falls behind the time line by the whole lag over its centre: it
        // starts half of that ahead of the place due and ends half behind, where the grains after it make up the rest
        // with their first hop, so that the place jumps by half the lag at either end, not by all of it at the switch.
        m_srcPos += lag;
        const double opening = lag > 0.0 ? m_srcPos - lag / 2 : m_srcPos;
        m_readPos = std::max<int64_t>(std::llround(opening), held);
        m_tookOver = true;
        ForgetLaidRatios();
        return false;
    }

    m_outPos -= back;
    m_srcPos = srcPos;
    m_readPos = std::llround(m_srcPos);
    m_spectral.Restart();
    m_dryEnd = m_outPos - m_spectral.Centre();
    ForgetLaidRatios();
    return true;
}

void CFrameStretch::StartFrames()
{
    m_grains.CreateGrain({m_readPos, m_outPos, m_spectral.Centre()});
    m_dryEnd = m_outPos + m_spectral.Centre();
    m_spectral.Restart();
    ForgetLaidRatios();
}

void CFrameStretch::ForgetLaidRatios()
{
    m_laidRatio = m_earlierRatio = 0.0;
}

void CFrameStretch::StretchFrames(const TGrainBlock& block)
{
    // The hop is a whole number of frames, and varies so that on average it is exact.
    const int64_t ahead = std::llround(m_srcPos) - m_readPos;
    const int analysisHop = static_cast<int>(std::max<int64_t>(ahead, 1));
    TSpectralStep step{analysisHop, analysisHop};
    if (std::exchange(m_running, true))
    {
        step.frames = FollowPhases(analysisHop);
        m_readPos += step.frames;
        if (m_segmented && block.detectedBeats && TakeTransient(*block.detectedBeats, m_readPos, analysisHop))
            m_spectral.ResetHighPhases();
    }

    if (block.ratio != m_laidRatio)
    {
        m_earlierRatio = m_laidRatio;
        m_laidRatio = block.ratio;
        m_ratioFrom = m_outPos;
    }
    const std::span<float> samples = m_grains.ReadGrain(m_readPos, m_spectral.Length());
    m_spectral.SpectralGrain(samples, step);

    const auto dryFrames = static_cast<size_t>(std::max<int64_t>(m_dryEnd - m_outPos, 0));
    m_grains.AddGrain(std::max(m_dryEnd, m_outPos), samples.subspan(2 * dryFrames));
    Advance(m_spectral.SynthesisHop(), block.ratio);
}

int CFrameStretch::FollowPhases(int analysisHop)
{
    const int steps = (analysisHop - 1) / m_spectral.LongestStep() + 1;
    const int frames = analysisHop / steps;
    for (int step = 1; step < steps; ++step)
    {
        m_readPos += frames;
        m_spectral.FollowPhases(m_grains.ReadGrain(m_readPos, m_spectral.Length()), {frames, analysisHop});
    }
    return analysisHop - (steps - 1) * frames;
}

void CFrameStretch::EndFrames()
{
    // The output is whole up to the centre of the last grain.
    m_fadeIn = m_spectral.Centre() - m_spectral.SynthesisHop();
    m_grains.FadeOutGrains(m_outPos, m_fadeIn);
    m_running = false;
    m_tookOver = false;
}

bool CFrameStretch::TakeTransient(const CBeatList& beats, int64_t position, int analysisHop)
{
    const int64_t to = position + int64_t{kTransientHops} * analysisHop;
    int64_t number = beats.FindFrom(std::max(position + kTransientMargin, m_lastTransient) + 1);
    for (; number < beats.Count() && beats[number].position < to; ++number)
    {
        const TBeat& beat = beats[number];
        if ((beat.kindBits & MarkerFlag::Transient) || !(beat.kindBits & MarkerFlag::Beat))
        {
            m_lastTransient = beat.position;
            return true;
        }
    }
    return false;
}
