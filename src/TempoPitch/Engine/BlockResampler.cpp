/*
 * Feeds a linear or a polyphase resampler from one buffer of stereo frames, rendering from the
 * source just what is missing. Frames before m_next have been taken and serve as history; those
 * from there to m_end are rendered but not taken. SetUp comes before the blocks it is meant for
 * and hands the position in the input from one resampler to the other; ResampleBlock then draws
 * input through NextInput until the output is full.
 */
#include "TempoPitch/Engine/BlockResampler.h"

#include "TempoPitch/Engine/Scratch.h"

#include <cmath>

namespace
{
constexpr double kNearlyOnFrame = 0.001;

/// When the ratio comes back to 1, the output usually lies between two input frames. Jumping to the next would tick,
/// and staying would dull the sound, so this ratio, at most 4 cents from 1, brings it to just before that frame.
double RatioOntoFrame(double time, int frames)
{
    constexpr double kSteepest = 0.002;
    // From 0.4 before a frame, a block of 512 gets there at once, as 0.399 / 512 is under the
    // limit; a block of 100 moves only 0.2 and leaves the rest to the next.
    return 1.0 / (1.0 + std::min((std::ceil(time) - kNearlyOnFrame - time) / frames, kSteepest));
}
} // namespace

double CBlockResampler::SetUp(double ratio, ResampleQuality quality)
{
    const bool wantsPolyphase =
        quality == ResampleQuality::Unchanged ? m_wantsPolyphase : quality == ResampleQuality::Polyphase;
    // Compared with the ratio asked for, as m_ratio may be a different one, taken from the rate
    // pair.
    if (ratio == m_askedRatio && wantsPolyphase == m_wantsPolyphase)
        return m_ratio;
    m_askedRatio = ratio;
    m_wantsPolyphase = wantsPolyphase;

    // A filter that is running stays at the ratio 1 too: its gain would jump on the way through.
    const bool filters = wantsPolyphase && (ratio != 1.0 || UsesPolyphase());
    const std::optional<TRatePair> rates = filters ? SetUpRatio(ratio) : std::nullopt;
    if (rates && !UsesPolyphase())
        StartFilter();
    else if (!rates && UsesPolyphase())
        StopFilter();
    return m_ratio = rates ? rates->ratio : ratio;
}

double CBlockResampler::FramesAhead() const
{
    const double nextTime = UsesPolyphase() ? m_polyphase->NextTime() : m_linear.NextTime();
    return m_end - m_next - nextTime;
}

void CBlockResampler::StartFilter()
{
    m_polyphase = std::make_unique<CPolyphaseResampler>();
    m_polyphase->Resume(UsedInput(), m_linear.NextTime());
}

void CBlockResampler::StopFilter()
{
    const double time = std::exchange(m_polyphase, nullptr)->NextTime();
    // A next time of -40.25 means that 40 whole frames were read ahead: they are handed back, and
    // the linear resampler goes on from -0.25.
    const int readAhead = std::max(static_cast<int>(-time), 0);
    m_next -= readAhead;
    m_linear.Resume(UsedInput(), time + readAhead);
}

std::span<const float> CBlockResampler::UsedInput()
{
    return ScratchFrames(m_input, m_next);
}

std::span<const float> CBlockResampler::NextInput(IFrameSource& source, int frames)
{
    if (m_next + frames > m_end)
    {
        const int dropped = std::max(m_next - kHistoryFrames, 0);
        const std::span<float> kept = ScratchFrames(m_input, m_end);
        std::shift_left(kept.begin(), kept.end(), 2 * dropped);
        m_next -= dropped;
        // With 20 frames held and 100 wanted, only 80 are rendered, behind those held. This counts
        // from m_next, which therefore has to be moved first.
        const int held = std::exchange(m_end, m_next + frames) - dropped;
        source.RenderFrames(ScratchFrames(m_input, m_end).subspan(2 * held));
    }
    return ScratchFrames(m_input, m_next + frames).last(2 * frames);
}

template <typename TNeeded, typename TProcess>
void CBlockResampler::Pump(IFrameSource& source, std::span<float> output, TNeeded needed, TProcess process)
{
    // One round may not fill the output, so the loop repeats; input not consumed stays for the
    // next round or block.
    while (!output.empty())
    {
        const TResampled done = process(NextInput(source, needed(FrameCount(output))), output);
        m_next += done.consumed;
        output = output.subspan(2 * done.produced);
    }
}

// Called when the position is within 0.002 of a frame; ResetPositions drops that remainder.
void CBlockResampler::PassThrough(IFrameSource& source, std::span<float> output)
{
    std::ranges::copy(NextInput(source, FrameCount(output)), output.begin());
    m_next += FrameCount(output);
    m_linear.ResetPositions();
}

void CBlockResampler::ResampleBlock(IFrameSource& source, std::span<float> output)
{
    const auto pumpThrough = [&](auto& resampler, double ratio) {
        Pump(
            source, output, [&](int frames) { return resampler.InputNeeded(frames, ratio); },
            [&](std::span<const float> input, std::span<float> rest) { return resampler.Process(input, rest, ratio); });
    };

    if (UsesPolyphase())
        pumpThrough(*m_polyphase, m_ratio);
    else if (Interpolates())
        pumpThrough(m_linear, m_ratio);
    else if (std::abs(m_linear.NextTime()) > 2 * kNearlyOnFrame)
        pumpThrough(m_linear, RatioOntoFrame(m_linear.NextTime(), FrameCount(output)));
    else
        PassThrough(source, output);
}

void CBlockResampler::ResampleBlock(IFrameSource& source, std::span<float> output, std::span<const float> ratios)
{
    // The ratios still due are the last ones: with 312 of 512 frames to go, last(312) starts at
    // the next frame's. The filter is not used here, so SetUp must have left it off.
    Pump(
        source, output, [&](int frames) { return m_linear.InputNeeded(frames, ratios.last(frames).front()); },
        [&](std::span<const float> input, std::span<float> rest) {
            return m_linear.Process(input, rest, ratios.last(FrameCount(rest)));
        });
}
