#include "TempoPitch/Engine/EngineSettings.h"

#include "Base/Samples.h"
#include "TempoPitch/Pitch/PitchEngine.h"

#include <TempoPitch/TimeParameters.h>

#include <algorithm>
#include <cmath>

namespace
{
constexpr float kSlowestTempo = 0.1f;
constexpr float kFastestTempo = 10.0f;
constexpr float kSlowestResampling = 1e-5f;
constexpr float kWidestFormant = 12.0f;
constexpr int kHighestSampleRate = 768000;

constexpr int kBeatLead = 50000;
constexpr int kBeatMain = 40000;

/// The beat analysis's number for each use of it.
constexpr int kStandardBeats = 0;
constexpr int kSmoothedBeats = 1;
constexpr int kSlicingBeats = 2;
constexpr int kStretchingBeats = 3;

struct TModeRow
{
    uint32_t engineMode;
    GrainMode grainMode;
    std::optional<int> beatKind;
    int leadFrames;
    int mainFrames;
};

constexpr TModeRow kModes[] = {
    {EngineMode::Automatic, GrainMode::Segments, std::nullopt, kBeatLead, kBeatMain},
    {EngineMode::Standard, GrainMode::Standard, kStandardBeats, kBeatLead, kBeatMain},
    {EngineMode::Slicing, GrainMode::Slicing, kSlicingBeats, kBeatLead, kBeatMain},
    {EngineMode::Stretching, GrainMode::Segments, kStretchingBeats, kBeatLead, kBeatMain},
    {EngineMode::StretchingSmoothed, GrainMode::FrameSegments, kSmoothedBeats, kBeatLead, kBeatMain},
    {EngineMode::Smoothed, GrainMode::Frames, std::nullopt, 0, 30000},
    {EngineMode::GrainResampling, GrainMode::Contiguous, std::nullopt, 0, kBeatMain},
    {EngineMode::Monophone, GrainMode::PitchMarks, std::nullopt, kBeatLead, 3000},
};

/// A value within its range; the default in place of one that is not finite.
template <typename TValue>
TValue Limited(TValue value, TValue minimum, TValue maximum, TValue defaultValue)
{
    return std::isfinite(value) ? std::clamp(value, minimum, maximum) : defaultValue;
}

/// The frames that last as long as that many do at 44.1 kHz.
int AtSampleRate(int64_t frames, const TEnginePlan& plan)
{
    return static_cast<int>(frames * plan.sampleRate / GetDefaultSampleRate());
}

double ReadParameter(IStretchClient& client, int id, double minimum, double maximum, double defaultValue = 0)
{
    return Limited(client.ParameterValue(id), minimum, maximum, defaultValue);
}

ResampleQuality ReadQuality(IStretchClient& client)
{
    constexpr int kPolyphaseQuality = 24;
    const int quality = static_cast<int>(ReadParameter(client, ParameterId::Quality, 0, kPolyphaseQuality));
    if (quality == kPolyphaseQuality)
        return ResampleQuality::Polyphase;
    return quality == 0 ? ResampleQuality::Linear : ResampleQuality::Unchanged;
}

/// Whether the host's markers take the place of the beat analysis.
bool UsesHostBeats(const CAsynchFillContext& context, GrainMode mode, IStretchClient& client)
{
    if (mode == GrainMode::Standard)
        return context.markerCount > 3;
    return context.markerCount > 1 && ReadParameter(client, ParameterId::PatchedMarkers, 0, 1) == 1.0;
}

void ConfigureVoice(TEngineSettings& settings, const CAsynchFillContext& context, IStretchClient& client)
{
    settings.leadFrames = ScaleTo50kHz(settings.plan.sampleRate);
    settings.plan.detectorVersion = static_cast<int>(ReadParameter(client, ParameterId::DetectorVersion, -1, 3, 2));
    settings.formant = context.formant;
    settings.formantCorrection = context.optionBits & EngineOption::FormantCorrection;
    settings.harmonizer = {
        static_cast<int>(ReadParameter(client, ParameterId::HarmonizerVoices, 0, THarmonizer::kMostVoices)),
        ReadParameter(client, ParameterId::HarmonizerOffset, 0, 1)};
}

/// What each engine mode takes from the effect's parameters.
void ReadModeParameters(TEngineSettings& settings, uint32_t mode, const CAsynchFillContext& context,
                        IStretchClient& client)
{
    constexpr int kDefaultSmoothing = 3;
    const bool stretchesBeats = mode == EngineMode::Stretching || mode == EngineMode::StretchingSmoothed;

    if (stretchesBeats || mode == EngineMode::Standard || mode == EngineMode::Smoothed)
        settings.quality = ReadQuality(client);
    else if (mode == EngineMode::GrainResampling)
        settings.quality = ResampleQuality::Polyphase;
    else if (mode == EngineMode::Monophone)
        ConfigureVoice(settings, context, client);

    if (stretchesBeats)
        settings.shortTransition = ReadParameter(client, ParameterId::LongTransition, 0, 1) <= 0.5;
    settings.plan.smoothing = kDefaultSmoothing;
    if (mode == EngineMode::Smoothed)
        settings.plan.smoothing = static_cast<int>(ReadParameter(client, ParameterId::Smooth, 0, 5, kDefaultSmoothing));

    if (settings.automated)
    {
        settings.quality = ResampleQuality::Linear;
        settings.automationSmoothing = ReadParameter(client, ParameterId::AutomationSmoothing, 0, 3);
    }
}

/// Crossfade lengths at 44.1 kHz. Away from 1, a row holds up to its bound, exclusive.
struct TOverlapRow
{
    double bound;
    int frameLength; ///< Between the grains of a beat segment.
    int overlap;     ///< Between the grains of an unsegmented stream.
};

constexpr TOverlapRow kFarOverlap{0, 900, 900};

constexpr TOverlapRow kLengtheningOverlaps[] = {
    {1.002, 1400, 1000},  {1.006, 1600, 1000}, {1.015, 2900, 1100}, {1.04, 3200, 1200},  {1.08, 3300, 1300},
    {1.1251, 3900, 1450}, {1.351, 3700, 1400}, {1.4, 3300, 1400},   {1.451, 2900, 1325}, {1.51, 2400, 1250},
    {1.651, 1800, 1100},  {1.751, 1500, 1000}, {1.851, 1200, 1000},
};

constexpr TOverlapRow kShorteningOverlaps[] = {
    {0.995, 1400, 1000}, {0.99, 1900, 1000}, {0.975, 2400, 1100}, {0.965, 2600, 1100}, {0.951, 2800, 1200},
    {0.85, 2600, 1200},  {0.81, 2300, 1300}, {0.71, 2200, 1200},  {0.65, 1700, 1100},  {0.61, 1200, 1000},
};

const TOverlapRow& FindOverlapRow(double ratio)
{
    const bool lengthens = ratio >= 1.0;
    for (const TOverlapRow& row : lengthens ? std::span<const TOverlapRow>(kLengtheningOverlaps) : kShorteningOverlaps)
        if (lengthens ? ratio < row.bound : ratio > row.bound)
            return row;
    return kFarOverlap;
}
} // namespace

double ClampRatios(CAsynchFillContext& context)
{
    const float asked = std::isfinite(context.tempo) && std::abs(context.tempo) >= 1e-6f ? context.tempo : 1.0f;
    context.tempo = std::clamp(asked, kSlowestTempo, kFastestTempo);
    context.pitch = Limited(context.pitch, -kWidestPitch, kWidestPitch, 0.0f);
    context.formant = Limited(context.formant, -kWidestFormant, kWidestFormant, 0.0f);

    // Plain resampling can go far slower than the grains can.
    const bool resampling = context.engineMode == EngineMode::GrainResampling;
    return 1.0 / (resampling ? std::clamp(asked, kSlowestResampling, kFastestTempo) : context.tempo);
}

std::optional<TEngineSettings> ConfigureMode(const CAsynchFillContext& context, IStretchClient& client,
                                             double timeRatio)
{
    const bool hasMarkers = context.markerCount > 1;
    const uint32_t mode =
        context.engineMode == EngineMode::Automatic && !hasMarkers ? EngineMode::Standard : context.engineMode;
    const auto row = std::ranges::find(kModes, mode, &TModeRow::engineMode);
    if (row == std::ranges::end(kModes))
        return std::nullopt;

    TEngineSettings settings;
    const int rate = client.SampleRate();
    settings.plan.sampleRate = rate > 0 ? std::min(rate, kHighestSampleRate) : GetDefaultSampleRate();
    settings.plan.grainMode = row->grainMode;
    if (row->beatKind && !UsesHostBeats(context, row->grainMode, client))
        settings.plan.beatDetection = MarkerModeOf(*row->beatKind);

    // The host's markers come with the audio, so they need no lead.
    settings.leadFrames = hasMarkers && (context.optionBits & EngineOption::PatchedMarkers) ? 0 : row->leadFrames;
    settings.mainFrames = row->mainFrames;

    // Crossfades grow with the rate, and a grain must not reach beyond the beats that are known.
    if (row->grainMode == GrainMode::Segments)
        settings.mainFrames = std::max(row->mainFrames, AtSampleRate(row->mainFrames, settings.plan));
    settings.timeRatio = timeRatio;
    settings.pitch = context.pitch;
    settings.automated = context.optionBits & EngineOption::Automation;
    ReadModeParameters(settings, mode, context, client);
    return settings;
}

int CrossfadeLength(const TEngineSettings& settings, double ratio)
{
    constexpr int kShortTransition = 950;
    constexpr int kShortestUseful = 200;

    const TOverlapRow& row = FindOverlapRow(ratio);
    const int suited = settings.plan.grainMode == GrainMode::Segments ? row.frameLength : row.overlap;
    const int scaled = AtSampleRate(settings.shortTransition ? kShortTransition : suited, settings.plan);
    return scaled < kShortestUseful ? kFarOverlap.overlap : scaled;
}

// Standard plays the source at its own speed from the time line until it is one crossfade ahead of it when
// lengthening, or behind it when shortening, and splices back by that much. A grain lasts until that is due and then
// fades out over a crossfade, and is heard about its middle, where it has gained on the time line half of what it gains
// over its length: half a crossfade, and half of what it gains in its crossfade. Where the grains come faster than a
// crossfade, as they do when shortening to less than half, several overlap, and each is still heard about its middle.
// Under automation the grains keep to the automation's time line instead.
double MeanLead(const TEngineSettings& settings, double ratio)
{
    const GrainMode mode = settings.plan.grainMode;
    if ((mode != GrainMode::Standard && mode != GrainMode::Segments) || settings.automated || ratio <= 0.0 ||
        ratio == 1.0)
        return 0;
    const double overlap = CrossfadeLength(settings, ratio);
    const double lead = 0.5 * overlap * (1.0 + std::abs(1.0 - 1.0 / ratio));
    return ratio > 1.0 ? lead : -lead;
}
