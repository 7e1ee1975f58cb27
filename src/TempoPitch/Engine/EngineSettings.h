#pragma once

#include "TempoPitch/Beat/MarkerStore.h"
#include "TempoPitch/Engine/StretchApi.h"

#include <optional>

/// The furthest that the engine shifts the pitch either way, in semitones.
inline constexpr float kWidestPitch = 24.0f;

/// The ways in which grains are cut and laid.
enum class GrainMode
{
    Slicing,       ///< Each beat plays unchanged, at its stretched time.
    Standard,      ///< Long grains, spliced where they correlate.
    Contiguous,    ///< One unbroken run; the resampler does all the work.
    Frames,        ///< Short overlapping frames through the phase vocoder.
    PitchMarks,    ///< Grains of two periods, on the pitch marks.
    Segments,      ///< `Standard` from beat to beat.
    FrameSegments, ///< `Frames` from beat to beat.
};

/// What an engine is made for. When any of it changes, a new engine takes over.
struct TEnginePlan
{
    GrainMode grainMode = GrainMode::Standard;
    std::optional<MarkerMode> beatDetection; ///< Without it the beats are the host's.
    int sampleRate = 0;
    int smoothing = 0;       ///< Picks the phase vocoder's frame size, 0 to 5.
    int detectorVersion = 0; ///< Of the pitch detector.

    bool operator==(const TEnginePlan&) const = default;
};

enum class ResampleQuality
{
    Unchanged,
    Linear,
    Polyphase,
};

/// The voices that the Monophone mode adds to the one it finds.
struct THarmonizer
{
    static constexpr int kMostVoices = 3;

    int voices = 0;
    double offsetSeconds = 0.0;
};

/// Everything that one block is rendered with, within its limits.
struct TEngineSettings
{
    TEnginePlan plan;
    int leadFrames = 0; ///< With `mainFrames`, how far the input is read and analysed ahead of what is played.
    int mainFrames = 0;

    double timeRatio = 1.0; ///< Output duration over input duration.
    double pitch = 0.0;     ///< Semitones.
    ResampleQuality quality = ResampleQuality::Linear;
    bool shortSamples = false;
    bool shortTransition = false; ///< Crossfades of a fixed short length, rather than one that suits the ratio.

    bool automated = false;           ///< The host's automation gives the pitch.
    double automationSmoothing = 0.0; ///< Seconds, roughly.

    double formant = 0.0; ///< Semitones.
    bool formantCorrection = false;
    THarmonizer harmonizer;
};

/// Brings the context's tempo, pitch and formant within their limits, and answers the time ratio.
double ClampRatios(CAsynchFillContext& context);

/// The settings for the context's engine mode; nothing for a mode that this engine does not render.
std::optional<TEngineSettings> ConfigureMode(const CAsynchFillContext& context, IStretchClient& client,
                                             double timeRatio);

/// The length in frames of the crossfade between two long grains at a stretch ratio.
int CrossfadeLength(const TEngineSettings& settings, double ratio);

/// How far the frame heard lies ahead of the time line on average, in source frames, once Standard's grains play at
/// that ratio; 0 for the other modes.
double MeanLead(const TEngineSettings& settings, double ratio);
