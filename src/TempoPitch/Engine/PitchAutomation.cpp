/*
 * Turns the host's pitch control into one resampling ratio for each output frame, reading 4096
 * frames beyond those asked for. SetAutomationSource must come before any reading. The ratios
 * handed out by one call are dropped only at the start of the next, so the position and the step
 * sum still cover them in between.
 */
#include "TempoPitch/Engine/PitchAutomation.h"

#include "Base/HostControls.h"
#include "TempoPitch/Engine/Scratch.h"
#include "TempoPitch/Signal/Utilities.h"

#include <cmath>

namespace
{
/// A value below this asks for the last one to be held.
constexpr double kHoldBelow = -200.0;
/// A change smaller than this many semitones is not worth a new ratio.
constexpr double kSmallestChange = 1e-6;

/// About as far as grains are laid ahead of the output.
constexpr int kReadAheadFrames = 4096;
} // namespace

std::optional<double> QueryAutomationValue(IStretchClient& client, int voice, int64_t position)
{
    TAutomationQuery query;
    query.position = position;
    query.minimum = -kWidestControl;
    query.maximum = kWidestControl;
    query.controlId = HostControlIds[kHostControlOfVoice[voice]];
    query.component = SourceType::Object;
    client.QueryAutomation(query);

    if ((query.flags & TAutomationQuery::kNoValue) || !std::isfinite(query.value))
        return std::nullopt;
    return query.value;
}

double SmoothingWeight(double smoothingTime, double elapsedSeconds)
{
    // The time constants in which a one-pole filter rises from 10 % to 90 %.
    constexpr double kRiseTime = 2.2;
    // With a smoothing time of 1 and 0.1 seconds elapsed this gives 0.22 / 0.693, about 0.32. The
    // cap at 1 prevents overshooting the target.
    return smoothingTime < 1e-6 ? 1.0 : std::min(elapsedSeconds * kRiseTime / std::log1p(smoothingTime), 1.0);
}

void CPitchAutomation::SetAutomationSource(IStretchClient& client, const TEngineSettings& settings)
{
    m_client = &client;
    m_smoothing = SmoothingWeight(settings.automationSmoothing, 1.0 / settings.plan.sampleRate);
    // At a time ratio of 2 each output frame moves half a source frame on.
    m_tempo = settings.plan.grainMode == GrainMode::Contiguous ? std::nullopt : std::optional(1.0 / settings.timeRatio);
}

void CPitchAutomation::Restart(double position)
{
    // The smoothed pitch is kept, so the ratio does not jump.
    m_position = position;
    m_count = m_handedOut = 0;
    m_stepSum = 0.0;
}

float CPitchAutomation::RatioAt(double position)
{
    // No value counts as 0, which leads the pitch back to neutral. The hold test below uses the
    // value before clamping, since -200 is out of the clamped range.
    const double asked = QueryAutomationValue(*m_client, 0, static_cast<int64_t>(position)).value_or(0.0);
    const double change = std::clamp<double>(asked, -kWidestPitch, kWidestPitch) - m_value;
    if (asked >= kHoldBelow && std::abs(change) >= kSmallestChange)
    {
        m_value += m_smoothing * change;
        m_ratio = static_cast<float>(SemitonesToResampleFactor(m_value));
    }
    return m_ratio;
}

std::span<const float> CPitchAutomation::ReadPitchAutomation(int frames)
{
    // The maximum keeps ratios left from a longer request within the span.
    const std::span<float> ratios = Scratch(m_ratios, std::max(m_count, frames + kReadAheadFrames));
    for (const float used : ratios.first(m_handedOut))
    {
        const double step = 1.0 / used;
        m_stepSum -= step;
        m_position += m_tempo.value_or(step);
    }
    std::shift_left(ratios.begin(), ratios.begin() + m_count, m_handedOut);

    for (m_count -= m_handedOut; m_count < frames + kReadAheadFrames; ++m_count)
    {
        // Without a tempo, a frame lies as far on as the steps before it add up to; a ratio of 2
        // adds 0.5.
        ratios[m_count] = RatioAt(m_position + (m_tempo ? m_count * *m_tempo : m_stepSum));
        m_stepSum += 1.0 / ratios[m_count];
    }
    m_handedOut = frames;
    return ratios.first(frames);
}
