#include "TempoPitch/Engine/BlockResampler.h"

#include "TempoPitch/Engine/Scratch.h"

double CBlockResampler::SetUp(double ratio, ResampleQuality quality)
{
    const bool wantsPolyphase =
        quality == ResampleQuality::Unchanged ? m_wantsPolyphase : quality == ResampleQuality::Polyphase;
    if (ratio == m_askedRatio && wantsPolyphase == m_wantsPolyphase)
        return m_ratio;
    m_askedRatio = ratio;
    m_wantsPolyphase = wantsPolyphase;

    // A filter that is running stays at the ratio 1 too: leaving it would drop the frames it holds.
    const bool filters = wantsPolyphase && (ratio != 1.0 || UsesPolyphase());
    const std::optional<TRatePair> rates = filters ? SetUpRatio(ratio) : std::nullopt;
    if (rates && !UsesPolyphase())
        m_polyphase = std::make_unique<CPolyphaseResampler>();
    else if (!rates && UsesPolyphase())
    {
        m_polyphase.reset();
        m_linear.ResetPositions();
    }
    return m_ratio = rates ? rates->ratio : ratio;
}

template <typename TNeeded, typename TProcess>
void CBlockResampler::Pump(IFrameSource& source, std::span<float> output, TNeeded needed, TProcess process)
{
    while (!output.empty())
    {
        if (m_unused.empty())
        {
            const std::span<float> input = ScratchFrames(m_input, std::max(needed(FrameCount(output)), 1));
            source.RenderFrames(input);
            m_unused = input;
        }
        const TResampled done = process(m_unused, output);
        m_unused = m_unused.subspan(2 * done.consumed);
        output = output.subspan(2 * done.produced);
    }
}

void CBlockResampler::PassThrough(IFrameSource& source, std::span<float> output)
{
    const size_t kept = std::min(m_unused.size(), output.size());
    std::ranges::copy(m_unused.first(kept), output.begin());
    m_unused = m_unused.subspan(kept);
    source.RenderFrames(output.subspan(kept));
    m_linear.ResetPositions();
}

void CBlockResampler::ResampleBlock(IFrameSource& source, std::span<float> output)
{
    const auto pumpThrough = [&](auto& resampler) {
        Pump(
            source, output, [&](int frames) { return resampler.InputNeeded(frames, m_ratio); },
            [&](std::span<const float> input, std::span<float> rest) {
                return resampler.Process(input, rest, m_ratio);
            });
    };

    if (UsesPolyphase())
        pumpThrough(*m_polyphase);
    else if (Interpolates())
        pumpThrough(m_linear);
    else
        PassThrough(source, output);
}

void CBlockResampler::ResampleBlock(IFrameSource& source, std::span<float> output, std::span<const float> ratios)
{
    Pump(
        source, output, [&](int frames) { return m_linear.InputNeeded(frames, ratios.last(frames).front()); },
        [&](std::span<const float> input, std::span<float> rest) {
            return m_linear.Process(input, rest, ratios.last(FrameCount(rest)));
        });
}
