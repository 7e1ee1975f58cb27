#pragma once

#include "TempoPitch/Beat/BeatAnalysis.h"
#include "TempoPitch/Engine/BlockResampler.h"
#include "TempoPitch/Engine/PitchAutomation.h"
#include "TempoPitch/Grains/GrainMode.h"

/// Stretches one stream in one way. Grains change the length of the audio by `timeRatio` times the pitch factor, and
/// the resampler then takes the pitch factor out of the length again, and into the pitch. Slicing and Monophone shift
/// the pitch inside their grains instead.
class CStretchEngine
{
public:
    explicit CStretchEngine(CInputRing& input) : m_input(input), m_grains(input) {}

    /// Whether the engine can render with that plan: it has none yet, or the same.
    bool Suits(const TEnginePlan& plan) const { return !m_mode || plan == m_plan; }

    /// Fills `output` with the next stereo frames, from the input's play position on. Throws `std::bad_alloc`.
    void Render(std::span<float> output, const TEngineSettings& settings, IStretchClient& client);

private:
    void Start(const TEnginePlan& plan);
    void PullAndAnalyse(const TEngineSettings& settings, int frames);
    void RenderGrains(std::span<float> output, TGrainBlock block);
    void RenderResampled(std::span<float> output, TGrainBlock block);

    CInputRing& m_input;
    TEnginePlan m_plan;
    std::unique_ptr<IGrainMode> m_mode;
    CGrainProcessor m_grains;
    CBlockResampler m_resampler;
    CPitchAutomation m_automation;

    CBeatAnalysis m_beatAnalysis;
    int64_t m_analysedEnd = 0;
};
