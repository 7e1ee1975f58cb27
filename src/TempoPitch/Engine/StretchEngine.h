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
        int64_t position; ///< The source frame to go on from.
        TTail tail;       ///< What it would have played next, for the other to fade in from.
    };

    explicit CStretchEngine(CInputRing& input) : m_input(input), m_grains(input) {}

    /// Whether the engine can render with that plan: it has none yet, or the same.
    bool Suits(const TEnginePlan& plan) const { return !m_mode || plan == m_settings.plan; }

    /// Fills `output` with the next stereo frames, from the input's play position on. Throws `std::bad_alloc`.
    void Render(std::span<float> output, const TEngineSettings& settings, IStretchClient& client);

    /// The source frame that the next output frame lets hear. The input's play position lies ahead of it by what the
    /// resampler holds, or elsewhere for a mode that plays its grains at a pace of their own.
    int64_t HeardPosition() const;

    /// The last call to an engine that has rendered, and the first to its successor, which goes on from the source
    /// frame heard next. Both throw `std::bad_alloc`.
    THandOver HandOver(IStretchClient& client);
    void TakeOver(const THandOver& handOver, const TEnginePlan& plan);

private:
    void Start(const TEnginePlan& plan, int64_t position);
    void PullAndAnalyse(const TEngineSettings& settings, int frames);
    void RenderGrains(std::span<float> output, TGrainBlock block);
    void RenderResampled(std::span<float> output, TGrainBlock block);
    double AutomatedRatio(TGrainBlock block) const;

    CInputRing& m_input;
    TEngineSettings m_settings; ///< Of the last block.
    std::unique_ptr<IGrainMode> m_mode;
    CGrainProcessor m_grains;
    CBlockResampler m_resampler;
    double m_grainRatio = 1.0; ///< Frames that the grains render for each source frame, in the last block.
    CPitchAutomation m_automation;

    CBeatAnalysis m_beatAnalysis;
    int64_t m_analysedEnd = 0;

    CTailFade m_fade; ///< From the engine that this one took over from.
};
