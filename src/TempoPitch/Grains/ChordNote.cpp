/*
 * Turns the pitch asked of a voice, fixed or automated, into the ratios for its next grain, and
 * spaces the harmonizer's voices in time. Automation keeps a running pitch in the object, so calls
 * must follow the order of the grains.
 */
#include "TempoPitch/Grains/ChordNote.h"

#include "TempoPitch/Engine/PitchAutomation.h"
#include "TempoPitch/Signal/Utilities.h"

#include <cmath>

namespace
{
double WithinTwoOctaves(double semitones)
{
    while (std::abs(semitones) > kWidestPitch)
        semitones -= std::copysign(12.0, semitones);
    return semitones;
}
} // namespace

CChordNote::TRatios CChordNote::ChordNoteRatio(const TGrainBlock& block, double position, double elapsed)
{
    const TEngineSettings& settings = block.settings;
    const double period = SemitonesToResampleFactor(
        settings.automated ? WithinTwoOctaves(Glide(block, position, elapsed)) : settings.pitch);
    return {period, settings.formantCorrection ? SemitonesToResampleFactor(settings.formant) : period};
}

double CChordNote::ChordNoteDelay(const TEngineSettings& settings) const
{
    // With an offset of 0.03 s at 48000 Hz, notes 1, 2 and 3 come 1440, 720 and 480 frames late.
    return m_note > 0 ? settings.harmonizer.offsetSeconds / m_note * settings.plan.sampleRate : 0;
}

/// Only the voice itself is smoothed. A control without a value asks for no shift.
double CChordNote::Glide(const TGrainBlock& block, double position, double elapsed)
{
    const double asked = QueryAutomationValue(block.client, m_note, static_cast<int64_t>(position)).value_or(0.0);
    const double smoothing = m_note == 0 ? block.settings.automationSmoothing : 0;
    const double weight = SmoothingWeight(smoothing, elapsed / block.settings.plan.sampleRate);
    // The glide is stored before whole octaves are folded away, as a folded value would start the
    // next step octaves off.
    m_semitones = std::lerp(m_semitones, std::clamp<double>(asked, -kWidestControl, kWidestControl), weight);
    return m_semitones;
}
