#include "TempoPitch/Engine/StretchEngine.h"

#include "TempoPitch/Engine/Scratch.h"
#include "TempoPitch/Grains/FrameStretch.h"
#include "TempoPitch/Grains/Monophone.h"
#include "TempoPitch/Grains/Slicing.h"
#include "TempoPitch/Grains/SpectralGrain.h"
#include "TempoPitch/Grains/StandardStretch.h"
#include "TempoPitch/Signal/Utilities.h"
#include "TempoPitch/Signal/Vector.h"

#include <algorithm>
#include <cmath>

namespace
{
/// Under automation, the grains make up for a distance from the time line within about this many frames, by a tempo
/// that differs by this share at most. They let the resampler's own small distance be.
constexpr double kCatchUpFrames = 16384;
constexpr double kLargestCatchUp = 0.25;
constexpr double kToleratedFrames = 16;

/// Grains that a change of pitch would leave this far from their place, in seconds, are laid again.
constexpr double kMisplacedSeconds = 0.001;

/// An engine waits for the input that its first grains read for this long at most, in seconds of output: about as
/// long as a host's fill fails for a few of the longest blocks.
constexpr double kLongestStartWaitSeconds = 0.5;

/// Whether the grains reach the output through the resampler. Slicing and Monophone shift the pitch themselves.
bool PassesResampler(GrainMode mode)
{
    return mode != GrainMode::Slicing && mode != GrainMode::PitchMarks;
}

/// Whether the resampler turns the grains' length into the pitch.
bool ResamplesGrains(GrainMode mode)
{
    return PassesResampler(mode) && mode != GrainMode::Contiguous;
}

/// Output frames for each source frame that the grains render at the settings' own pitch.
double GrainRatio(const TEngineSettings& settings)
{
    return ResamplesGrains(settings.plan.grainMode) ? settings.timeRatio / SemitonesToResampleFactor(settings.pitch)
                                                    : settings.timeRatio;
}

std::unique_ptr<IGrainMode> MakeGrainMode(const TEnginePlan& plan, CGrainProcessor& grains, int64_t start,
                                          int64_t timeLine, std::optional<int64_t> sliceLeft, bool takesOver)
{
    switch (plan.grainMode)
    {
    case GrainMode::Slicing:
        return std::make_unique<CSlicing>(grains, start, timeLine, sliceLeft);
    case GrainMode::PitchMarks:
        return std::make_unique<CMonophone>(grains, start, plan);
    case GrainMode::Frames:
    case GrainMode::FrameSegments:
        return std::make_unique<CFrameStretch>(grains, start, plan.grainMode == GrainMode::FrameSegments,
                                               plan.smoothing, takesOver);
    default:
        return std::make_unique<CStandardStretch>(grains, start, timeLine, plan.grainMode == GrainMode::Segments);
    }
}

/// How far from the frame that an engine starts at its first block reads: the source that the block plays, and beyond
/// it the furthest that a grain of the mode reads with what it compares or analyses to go on from there. Slicing's
/// first slice runs to the next beat, and without one in sight as far as the grains read ahead.
int64_t FirstGrainsReach(const TEngineSettings& settings, int frames)
{
    const auto played = static_cast<int64_t>(std::ceil(frames / settings.timeRatio));
    const TEnginePlan& plan = settings.plan;
    switch (plan.grainMode)
    {
    case GrainMode::Slicing:
        return played + settings.mainFrames;
    case GrainMode::PitchMarks:
        // Monophone lays nothing until its detector has settled the pitch marks about its place: started without
        // them, it would let the time line go on in silence.
        return played + CMonophone::MarksReach(plan);
    case GrainMode::Frames:
    case GrainMode::FrameSegments:
        return played + 2 * CSpectralGrain::LengthFor(plan.smoothing);
    default:
        const double ratio = plan.grainMode == GrainMode::Contiguous ? 1.0 : GrainRatio(settings);
        return played + CStandardStretch::FurthestRead(CrossfadeLength(settings, ratio));
    }
}

/// The grain stage of one block, as the resampler draws on it.
class CGrainStage final : public IFrameSource
{
public:
    CGrainStage(IGrainMode& mode, CGrainProcessor& grains, const TGrainBlock& block)
        : m_mode(mode), m_grains(grains), m_block(block)
    {
    }

    void RenderFrames(std::span<float> samples) override
    {
        m_block.start = m_grains.Position();
        m_block.end = m_block.start + FrameCount(samples);
        m_mode.LayGrains(m_block);
        m_grains.MixGrains(samples);
        m_grains.Input().AdvancePlayPosition(std::llround(m_mode.LaidSourceAtEnd(m_block)));
    }

private:
    IGrainMode& m_mode;
    CGrainProcessor& m_grains;
    TGrainBlock m_block;
};
} // namespace

void CStretchEngine::Start(const TEngineSettings& settings, int64_t position, const TTimeLineLead& lead)
{
    // Slicing goes on with the time line and the slice that it left, which lie apart from the frame heard as its
    // slices do. Standard starts its time line its mean lead behind the first grain, so that what it lets hear stays
    // where it was on average, and a trip away and back moves it by no more than half a crossfade; at the stream's
    // first frame nothing was heard before, unless play goes on there, and the time line starts with the source. The
    // other modes start their time line at their first grain.
    const TEnginePlan& plan = settings.plan;
    const bool takesLead = plan.grainMode == GrainMode::Slicing;
    // Play goes on here, rather than starting: another way or another engine played up to this frame.
    const bool takesOver = m_input.TakeGoesOn() || m_input.Frames().Start() < position;
    const int64_t taken =
        takesLead ? std::clamp<int64_t>(lead.frames, -CSlicing::kFurthestTimeLine, CSlicing::kFurthestTimeLine)
                  : (position > 0 || takesOver ? std::llround(MeanLead(settings, GrainRatio(settings))) : 0);
    m_passedLead = takesLead ? TTimeLineLead{} : lead;
    m_meanLead = takesLead ? 0.0 : static_cast<double>(taken);
    m_ratioChangeHeard.reset();
    const int64_t timeLine = position - taken;
    m_input.RestartPlayAt(timeLine);
    m_analysedEnd = position;
    m_automation.Restart(static_cast<double>(timeLine));
    if (plan.beatDetection)
        m_beatAnalysis.Reset(*plan.beatDetection, plan.sampleRate);
    // A phase vocoder that takes over lays its time line its own lag ahead of the frame heard, in place of the one
    // passed to it: keeping that one as well would count the lag twice.
    if (takesOver && (plan.grainMode == GrainMode::Frames || plan.grainMode == GrainMode::FrameSegments))
        m_passedLead.frames = 0;
    m_mode = MakeGrainMode(plan, m_grains, position, timeLine, takesLead ? lead.sliceLeft : std::nullopt, takesOver);
}

// The time line starts its mean lead behind the first grain, so grains laid before a change of ratio are heard about
// the mean place of the old one, which holds while they still play; only once they have played out does it move to
// that of the new ratio.
int64_t CStretchEngine::MeanPlaceLead() const
{
    return m_mode && !m_mode->HeardSource() ? std::llround(m_meanLead) : 0;
}

int64_t CStretchEngine::HeardPosition() const
{
    const std::optional<int64_t> heard = m_mode ? m_mode->HeardSource() : std::nullopt;
    const CFrameRing& frames = m_input.Frames();
    return std::clamp(heard.value_or(TimeLinePosition() - HeardLag() + MeanPlaceLead()), frames.Start(), frames.End());
}

TTimeLineLead CStretchEngine::TimeLineLead() const
{
    const std::optional<int64_t> sliceLeft = m_mode ? m_mode->SliceLeft() : std::nullopt;
    // Standard's mean lead is where its own splices let hear its time line; a successor that is not Standard would
    // take it for a lead of its own to make up, which Standard's successor finds again for itself.
    const int64_t lead = HeardPosition() - TimeLinePosition() - MeanPlaceLead();
    return {lead + m_passedLead.frames, sliceLeft ? sliceLeft : m_passedLead.sliceLeft};
}

bool CStretchEngine::KeepsPlaceAt(const TEngineSettings& settings, IStretchClient& client)
{
    if (!m_mode || !ResamplesGrains(settings.plan.grainMode) || settings.automated || m_settings.automated ||
        settings.pitch == m_settings.pitch || m_grainRatio <= 0.0)
        return true;

    // What the grains laid ahead of the resampler stand for at the ratio they were laid with, and at the new one.
    TGrainBlock block{m_settings, client, m_automation, nullptr};
    block.start = block.end = m_grains.Position();
    block.ratio = m_grainRatio;
    const double laid = m_mode->SourceAtEnd(block);
    block.ratio = GrainRatio(settings);
    // A phase vocoder's grains are heard about their centres, behind the time line by a lag that goes with the ratio:
    // resampled at the new pitch, those laid ahead would move the frame heard by the change of that lag as well.
    const int64_t next = NextGrainFrame();
    const double lagMoved = m_mode->HeardLag(next, block.ratio) - m_mode->HeardLag(next, m_grainRatio);
    const double misplaced = std::abs(laid - m_mode->SourceAtEnd(block) + lagMoved);
    return misplaced < kMisplacedSeconds * settings.plan.sampleRate;
}

int64_t CStretchEngine::HeardLag() const
{
    if (!m_mode)
        return 0;
    return std::llround(m_mode->HeardLag(NextGrainFrame(), m_grainRatio));
}

int64_t CStretchEngine::NextGrainFrame() const
{
    return m_grains.Position() - std::llround(m_resampler.FramesAhead());
}

int64_t CStretchEngine::TimeLinePosition() const
{
    const double ahead = m_grainRatio > 0.0 ? m_resampler.FramesAhead() / m_grainRatio : 0.0;
    return m_input.PlayPosition() - std::max<int64_t>(std::llround(ahead), 0);
}

// The tail lets hear the frames from the one heard next on, so that is where the successor starts.
CStretchEngine::THandOver CStretchEngine::HandOver(IStretchClient& client)
{
    THandOver handOver{HeardPosition(), TimeLineLead(), {}};
    Render(handOver.tail, m_settings, client);
    return handOver;
}

void CStretchEngine::TakeOver(const THandOver& handOver, const TEngineSettings& settings)
{
    Start(settings, handOver.position, handOver.lead);
    m_settings.plan = settings.plan;
    m_fade.Start(handOver.tail);
}

void CStretchEngine::FadeInFromInput(int64_t position)
{
    // Where no pull brought that input, the ring holds silence in its place, which would cut the tone off.
    std::optional<int64_t> delivered;
    m_input.ForEachDeliveredRun(position, [&](int64_t start, int64_t) { delivered = delivered.value_or(start); });
    if (delivered != position)
        return;
    TTail tail;
    m_input.Frames().Read(position, tail);
    m_fade.Start(tail);
}

int64_t CStretchEngine::PullAndAnalyse(const TEngineSettings& settings, int frames)
{
    const auto inputFrames = static_cast<int64_t>(frames / settings.timeRatio);
    const int64_t end = m_input.PlayPosition() + inputFrames + settings.leadFrames + settings.mainFrames;
    m_input.ReadAhead(end);

    const CFrameRing& ring = m_input.Frames();
    if (settings.plan.beatDetection && ring.End() > m_analysedEnd)
        m_beatAnalysis.AnalyseBlock(ring, m_analysedEnd, static_cast<int>(ring.End() - m_analysedEnd),
                                    m_input.DataEnd().value_or(kUnknownEnd));
    m_analysedEnd = ring.End();
    return end;
}

void CStretchEngine::RenderGrains(std::span<float> output, TGrainBlock block)
{
    block.ratio = block.settings.timeRatio;
    CGrainStage(*m_mode, m_grains, block).RenderFrames(output);
}

/// Grains are laid ahead, for a pitch that is only known on average. Left alone, the errors would add up, and the
/// audio would leave both its place and its automation.
double CStretchEngine::AutomatedRatio(TGrainBlock block) const
{
    block.ratio = block.settings.timeRatio * m_automation.AverageStepRatios();
    block.start = block.end = m_grains.Position();
    const double ahead = (m_mode->SourceAtEnd(block) - m_automation.Position()) * block.ratio;
    const double excess = ahead - std::clamp(ahead, -kToleratedFrames, kToleratedFrames);
    return block.ratio / (1.0 - std::clamp(excess / kCatchUpFrames, -kLargestCatchUp, kLargestCatchUp));
}

void CStretchEngine::RenderResampled(std::span<float> output, TGrainBlock block)
{
    const TEngineSettings& settings = block.settings;
    const bool stretches = settings.plan.grainMode != GrainMode::Contiguous;
    const double fixedRatio = stretches ? SemitonesToResampleFactor(settings.pitch) : settings.timeRatio;
    const double ratio = m_resampler.SetUp(settings.automated ? 1.0 : fixedRatio, settings.quality);

    if (settings.automated)
    {
        const std::span<const float> ratios = m_automation.ReadPitchAutomation(FrameCount(output));
        block.ratio = stretches ? AutomatedRatio(block) : 1.0;
        m_grainRatio = block.ratio;
        CGrainStage stage(*m_mode, m_grains, block);
        m_resampler.ResampleBlock(stage, output, ratios);
    }
    else
    {
        block.ratio = stretches ? settings.timeRatio / ratio : 1.0;
        m_grainRatio = block.ratio;
        CGrainStage stage(*m_mode, m_grains, block);
        m_resampler.ResampleBlock(stage, output);
        m_automation.Restart(static_cast<double>(m_input.PlayPosition()));
    }

    // Once the grains laid at the old ratio have played, what is heard goes on from where the first grain of the new
    // one started: about the time line after a splice, or anywhere between splices, where a long run was laid in
    // pieces; not at the old mean lead. It moves to the new mean lead, beyond it by what the mode moved the place that
    // its grains splice about, at the pace that the grains gain on the time line, over the grain frames that the
    // resampler reads for the block. At the ratio 1 they gain nothing and splice no more, as a bypass plays on: they
    // keep their lead.
    const double meanLead = MeanLead(settings, block.ratio) + m_mode->LeadMoved();
    const double moved = std::abs(1.0 - 1.0 / block.ratio) * static_cast<double>(FrameCount(output)) / ratio;
    if (!m_mode->PlaysEarlierRatio(block.ratio))
    {
        if (const std::optional<TRatioChange> change = m_mode->LastRatioChange();
            change && change->output != m_ratioChangeHeard)
        {
            m_meanLead = change->lead;
            m_ratioChangeHeard = change->output;
        }
        m_meanLead =
            meanLead > m_meanLead ? std::min(meanLead, m_meanLead + moved) : std::max(meanLead, m_meanLead - moved);
    }

    // Interpolated 16-bit output has the same headroom as the polyphase filter's.
    if (settings.shortSamples && (settings.automated || m_resampler.Interpolates()))
        SigScaleInPlace(kResampledGain, output);
}

// An engine starts once the input holds what its first grains read, or all that is left of the source: started short
// of it, the grains would take the silence that stands in for a failed fill for input, and lay it into the sound. It
// asks no more than the block reads ahead, which lies behind the first grain by as much as the time line does.
bool CStretchEngine::HoldsFirstGrains(const TEngineSettings& settings, int64_t position, int frames,
                                      int64_t readAheadEnd) const
{
    const int64_t end =
        std::min({position + FirstGrainsReach(settings, frames), readAheadEnd, m_input.DataEnd().value_or(INT64_MAX)});
    int64_t delivered = position;
    m_input.ForEachDeliveredRun(position, [&](int64_t start, int64_t stop) {
        if (start == delivered)
            delivered = stop;
    });
    return delivered >= end;
}

bool CStretchEngine::Render(std::span<float> output, const TEngineSettings& settings, IStretchClient& client)
{
    const int64_t playPosition = m_input.PlayPosition();
    const std::optional<int64_t> startsAt = m_mode ? std::nullopt : std::optional(playPosition);
    const TTimeLineLead lead = startsAt ? m_input.TakeTimeLineLead() : TTimeLineLead{};
    const bool goesOn = m_input.GoesOn();
    if (startsAt)
        Start(settings, *startsAt, lead);
    m_settings = settings;

    const int64_t readAheadEnd = PullAndAnalyse(settings, FrameCount(output));
    // A source that fails past an end that it never marks would else keep the engine from starting for good.
    const bool holds = !startsAt || HoldsFirstGrains(settings, *startsAt, FrameCount(output), readAheadEnd);
    const bool waits = !holds && m_startWaited < std::llround(kLongestStartWaitSeconds * settings.plan.sampleRate);
    const bool startsAfterWait = startsAt && !waits && m_startWaited > 0;
    m_startWaited = waits ? m_startWaited + FrameCount(output) : 0;
    if (waits)
    {
        // The next block starts again from the same frame, with what it pulled.
        m_mode.reset();
        m_input.RestartPlayAt(*startsAt);
        m_input.GiveBack(lead, goesOn);
        std::ranges::fill(output, 0.0f);
        return false;
    }
    if (!holds)
        m_mode->StartsShortOfInput();
    if (settings.automated)
        m_automation.SetAutomationSource(client, settings);

    const TGrainBlock block{settings, client, m_automation,
                            settings.plan.beatDetection ? &m_beatAnalysis.Beats() : nullptr};
    if (!PassesResampler(settings.plan.grainMode))
        RenderGrains(output, block);
    else
        RenderResampled(output, block);
    // Silence was heard while the engine waited, and what played before it is long gone: it fades in from silence.
    // Otherwise from what the block pulled, which may have come only once a failed pull was tried again.
    if (startsAfterWait)
    {
        m_fade.Stop();
        m_fade.Start(TTail{});
    }
    else if (startsAt && PassesResampler(settings.plan.grainMode) && client.StartsAfterHeardInput())
        FadeInFromInput(playPosition);
    m_fade.Apply(output);
    return true;
}
