#pragma once

#include "Base/Buffer.h"
#include "TempoPitch/Engine/EngineSettings.h"

/// The range of the host's pitch controls either way, in semitones.
inline constexpr float kWidestControl = 64.0f;

/// The host's value of a voice's pitch control at a source frame, in semitones; nothing where it has none.
/// Voice 0 is the pitch automation, 1 to 3 are the harmonizer's.
std::optional<double> QueryAutomationValue(IStretchClient& client, int voice, int64_t position);

/// The share of the way to a new value that smoothed automation covers in the elapsed time.
double SmoothingWeight(double smoothingTime, double elapsedSeconds);

/// Follows the host's pitch automation, one value for each output frame, as resampling ratios.
class CPitchAutomation
{
public:
    /// Connects it for one block.
    void SetAutomationSource(IStretchClient& client, const TEngineSettings& settings);

    /// Drops what was read ahead; the next frame stands for that source frame.
    void Restart(double position);

    /// The ratio for the next output frame, which stands for that source frame. Each call moves the smoothing on.
    float RatioAt(double position);

    /// The ratios of the next `frames` output frames, valid until the next call.
    std::span<const float> ReadPitchAutomation(int frames);

    /// The source frame that the first of those ratios belongs to.
    double Position() const { return m_position; }

    /// The input frames for each output frame, on average over what has been read ahead. Grains are laid ahead of the
    /// output, so this is the pitch that they will be played at.
    double AverageStepRatios() const { return m_stepSum / m_count; }

private:
    IStretchClient* m_client = nullptr;
    double m_smoothing = 1.0;
    std::optional<double> m_tempo; ///< Source frames for each output frame; without it the pitch alone decides.

    double m_value = 0.0; ///< Semitones.
    float m_ratio = 1.0f;

    double m_position = 0.0; ///< The source frame of the first ratio held.
    CBuffer<float> m_ratios;
    int m_count = 0;
    int m_handedOut = 0;
    double m_stepSum = 0.0;
};
