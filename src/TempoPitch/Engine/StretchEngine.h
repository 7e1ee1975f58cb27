#pragma once

#include "TempoPitch/Beat/BeatAnalysis.h"
#include "TempoPitch/Engine/BlockResampler.h"
#include "TempoPitch/Engine/PitchAutomation.h"
#include "TempoPitch/Engine/TailFade.h"
#include "TempoPitch/Grains/GrainMode.h"

/// Stretches one stream in one way. Grains change the length of the audio by `timeRatio` times the pitch factor, and
/// the resampler then takes the pitch factor out of the length again, and into the pitch. Slicing and Monophone shift
/// the pitch inside their grains instead.
class CStretchEngine
{
public:
    static constexpr int kHandOverFrames = CTailFade::kFrames;
    using TTail = CTailFade::TTail;

    /// What an engine leaves to the one that takes its place during play.
    struct THandOver
    {
        int64_t position;   ///< The source frame to go on from: the one heard next.
        TTimeLineLead lead; ///< How that lies to the time line, which a successor keeps.
        TTail tail;         ///< What it would have played next, for the other to fade in from.
    };

    explicit CStretchEngine(CInputRing& input) : m_input(input), m_grains(input) {}

    /// Whether the engine can render with that plan: it has none yet, or the same.
    bool Suits(const TEnginePlan& plan) const { return !m_mode || plan == m_settings.plan; }
    /// Whether the grains that it has laid ahead are heard where they belong at the settings' pitch as well. Grains
    /// laid for one pitch and resampled at another would play at another pace until they are used up, and leave the
    /// place heard behind or ahead of the time line for good.
    bool KeepsPlaceAt(const TEngineSettings& settings, IStretchClient& client);

    /// Fills `output` with the next stereo frames, from the input's play position on. An engine that has yet to start
    /// and lacks the input for it fills silence and answers false, to try again with the next, for half a second
    /// of output at most; it then fades in from that silence. Throws `std::bad_alloc`.
    bool Render(std::span<float> output, const TEngineSettings& settings, IStretchClient& client);

    /// The source frame that the next output frame lets hear, among those that the input holds: that of the time
    /// line, or elsewhere for a mode that plays its grains at a pace of their own.
    int64_t HeardPosition() const;
    /// How far that lies ahead of the time line, with what the engine took over and could not keep: Slicing alone
    /// takes up a time line that lies apart from its first slice, and the others pass it on, with what Slicing had yet
    /// to play of its slice.
    TTimeLineLead TimeLineLead() const;

    /// The last call to an engine that has rendered, and the first to its successor, which goes on from the source
    /// frame heard next. Both throw `std::bad_alloc`.
    THandOver HandOver(IStretchClient& client);
    void TakeOver(const THandOver& handOver, const TEngineSettings& settings);

private:
    /// The grains go on from `position`, and the time line from `lead` frames before it where the mode can, or from
    /// where the mode lets hear that frame on average.
    void Start(const TEngineSettings& settings, int64_t position, const TTimeLineLead& lead);
    /// Whether the input holds what the first grains from `position` read in a block of `frames`, of what the block
    /// reads ahead to `readAheadEnd`.
    bool HoldsFirstGrains(const TEngineSettings& settings, int64_t position, int frames, int64_t readAheadEnd) const;
    /// The source frame that the time line gives the next output frame. The input's play position lies ahead of it by
    /// what the resampler holds.
    int64_t TimeLinePosition() const;
    /// How far Standard lets hear the source from its time line on average, in source frames; 0 for other modes.
    int64_t MeanPlaceLead() const;
    /// The first block fades in from the input at `position`, where the resampler starts on silence and would ring.
    void FadeInFromInput(int64_t position);
    /// How far the source frame that the next output frame lets hear lies behind the time line.
    int64_t HeardLag() const;
    /// The grain frame that the next output frame plays: the grains' position less what the resampler holds.
    int64_t NextGrainFrame() const;
    /// Answers the end that the input is read ahead to.
    int64_t PullAndAnalyse(const TEngineSettings& settings, int frames);
    void RenderGrains(std::span<float> output, TGrainBlock block);
    void RenderResampled(std::span<float> output, TGrainBlock block);
    double AutomatedRatio(TGrainBlock block) const;

    CInputRing& m_input;
    TEngineSettings m_settings; ///< Of the last block.
    std::unique_ptr<IGrainMode> m_mode;
    CGrainProcessor m_grains;
    CBlockResampler m_resampler;
    double m_grainRatio = 1.0; ///< Frames that the grains render for each source frame, in the last block.
    double m_meanLead = 0;     ///< How far the frame heard lies ahead of the time line on average, in source frames.
    std::optional<int64_t> m_ratioChangeHeard; ///< The grain output frame of the last change of ratio taken up.
    CPitchAutomation m_automation;

    CBeatAnalysis m_beatAnalysis;
    int64_t m_analysedEnd = 0;

    int64_t m_startWaited = 0;  ///< Output frames for which the engine has waited to start.
    CTailFade m_fade;           ///< From the engine that this one took over from.
    TTimeLineLead m_passedLead; ///< The lead that this engine took over and could not take up.
};
