/*
 * Keeps the knobs, the text fields, the pad and the effect in step for tempo and pitch. Input from
 * a knob, the pad, a field or a nudge is written to the effect, and the texts and the pad are then
 * filled from what the effect reports. While the two values are linked, FollowLink works out the
 * other one from the one that changed. Each field's shownText holds the panel's last output, which
 * is how typed text is told from text the panel wrote.
 */
#include "Base/Semitones.h"
#include "Base/Text.h"
#include "Editor/TempoPitchModule.h"

#include <algorithm>
#include <cmath>

namespace
{
// Stands in when the host gives no base tempo. Both conversions below use it, so they stay inverse
// to each other.
constexpr double kDefaultBaseBpm = 120.0;
} // namespace

double CTempoPitchModule::GetBpm()
{
    // The effect stores a factor, not beats per minute: a base of 120 and a factor of 1.25 show as
    // 150.
    return GetHostParameter(HOST_OBJECT_BASE_TEMPO, kDefaultBaseBpm) * GetParameter(ParameterId::Tempo);
}

double CTempoPitchModule::BpmToTempoFactor(double bpm)
{
    // The inverse of GetBpm: 150 typed over a base of 120 gives 1.25. A base of zero gives
    // infinity or NaN, which ApplyEditValue clamps or rejects.
    return bpm / GetHostParameter(HOST_OBJECT_BASE_TEMPO, kDefaultBaseBpm);
}

void CTempoPitchModule::UpdateFromEffect()
{
    UpdateTempoControls();
    // When linked, the tempo update has already shown the pitch by way of FollowLink.
    if (!IsLinked())
        UpdatePitchControls();
}

void CTempoPitchModule::UpdateTempoControls()
{
    if (!GetActiveEffect())
        return;

    // The order matters: PowerOnUnlessNeutral judges by the knob, so the knob is loaded first, and
    // ShowValue needs the power on to write anything.
    LoadKnobs();
    PowerOnUnlessNeutral(m_tempo);
    ShowValue(m_tempo);
    FollowLink(m_tempo);
}

void CTempoPitchModule::UpdatePitchControls()
{
    if (!GetActiveEffect())
        return;

    LoadKnobs();
    PowerOnUnlessNeutral(m_pitch);
    ShowValue(m_pitch);
}

/// Switching on writes both knobs back, so neither may be behind the effect.
void CTempoPitchModule::LoadKnobs()
{
    for (TValueControls* value : {&m_tempo, &m_pitch})
        value->knob.SetValueIfChanged(GetParameterStep(value->parameter));
}

/// A value that lies within the knob's step stays as exact as it is.
void CTempoPitchModule::ReapplyKnob(const TValueControls& value)
{
    if (value.knob.GetValue() != GetParameterStep(value.parameter))
        SetParameterStep(value.parameter, value.knob.GetValue());
}

void CTempoPitchModule::PowerOnUnlessNeutral(const TValueControls& value)
{
    // A centred knob leaves the power alone, so merely showing an unchanged value does not switch
    // the effect on.
    if (!IsPowerOn() && value.knob.GetValue() != kCentreStep)
        EnsurePowerOn();
}

void CTempoPitchModule::ShowValue(TValueControls& value)
{
    if (!IsPowerOn())
        return;

    // Told apart by address, so callers have to pass the member itself and not a copy.
    const bool isTempo = &value == &m_tempo;
    // The space flag in the pitch format keeps room for a sign: 2 appears as " 2.0" and -2 as
    // "-2.0".
    ShowText(value, isTempo ? Format("%5.1f", GetBpm()) : Format("% 4.1f", GetParameter(value.parameter)));
    if (isTempo)
        NotifyObjectChanged();
}

void CTempoPitchModule::ShowText(TValueControls& value, std::string text)
{
    // The remembered text and the field change together. If the field alone changed, IsEditChanged
    // would take the panel's own output for typing.
    value.shownText = std::move(text);
    value.field.SetText(value.shownText);
}

void CTempoPitchModule::SyncPadFromEffect()
{
    if (!GetActiveEffect() || !IsPowerOn())
        return;

    m_pad.SetX(GetParameterStep(ParameterId::Tempo));
    m_pad.SetY(GetParameterStep(ParameterId::Pitch));
}

void CTempoPitchModule::FollowLink(const TValueControls& leader)
{
    if (!IsLinked())
        return;

    // The leader's value must already be in the effect, since the link is computed from there.
    if (&leader == &m_tempo)
        LinkPitchToTempo();
    else
        LinkTempoToPitch();
    // The follower was changed only in the effect, so its knob, text and pad position are brought
    // along here.
    LoadKnobs();
    ShowValue(&leader == &m_tempo ? m_pitch : m_tempo);
    SyncPadFromEffect();
}

void CTempoPitchModule::LinkPitchToTempo()
{
    // Without the host's object access the pitch factor equals the tempo factor: a tempo of 2.0
    // gives 12 semitones, 0.5 gives -12.
    double factor = GetParameter(ParameterId::Tempo);
    if (IHostObjectAccess* objects = GetHostObjectService())
        factor = objects->PitchFactorForTempo(m_objectId, factor);
    SetParameter(ParameterId::Pitch, static_cast<float>(FactorToSemitones(factor)));
}

void CTempoPitchModule::LinkTempoToPitch()
{
    // The way back: 12 semitones give a factor of 2.0, which the host may then adjust.
    double factor = SemitonesToFactor(GetParameter(ParameterId::Pitch));
    if (IHostObjectAccess* objects = GetHostObjectService())
        factor = objects->TempoFactorForPitch(m_objectId, factor);
    SetParameter(ParameterId::Tempo, static_cast<float>(factor));
}

void CTempoPitchModule::ApplyStep(TValueControls& value, int step)
{
    // The power comes first. Switching on writes the knobs back and would undo a step set before
    // it, and ShowValue and SyncPadFromEffect do nothing while the power is off.
    EnsurePowerOn();
    SetParameterStep(value.parameter, step);
    value.knob.SetValueIfChanged(step);
    ShowValue(value);
    SyncPadFromEffect();
    FollowLink(value);
}

bool CTempoPitchModule::OnKnobChanged(unsigned controlId, int step)
{
    if (!GetActiveEffect() || !(HasId(m_tempo.knob, controlId) || HasId(m_pitch.knob, controlId)))
        return false;

    SwitchOnForEdit();
    ApplyStep(HasId(m_tempo.knob, controlId) ? m_tempo : m_pitch, step);
    return true;
}

bool CTempoPitchModule::OnDualRingChanged(CWnd* control, intptr_t)
{
    if (!GetActiveEffect() || control != &m_pad)
        return false;

    // Switching on moves the pad to where the effect is.
    const int x = m_pad.GetX();
    const int y = m_pad.GetY();
    SwitchOnForEdit();

    SetParameterStep(ParameterId::Tempo, x);
    // When linked, the pad's y is ignored. The x step stands in as pitch until UpdateFromEffect
    // replaces it with the value that follows from the tempo.
    SetParameterStep(ParameterId::Pitch, IsLinked() ? x : y);
    SyncPadFromEffect();
    UpdateFromEffect();
    return true;
}

void CTempoPitchModule::NudgeValue(float delta)
{
    TParameterRange range;
    if (!GetParameterRange(ParameterId::Pitch, range))
        return;

    // The delta is in the parameter's own unit and is scaled to steps: a quarter of the range
    // moves the knob by a quarter of kStepCount.
    const double step =
        GetParameterStep(ParameterId::Pitch) + double{delta} / (range.maximum - range.minimum) * kStepCount;
    // Clamping does not remove a NaN, and converting one to int is undefined.
    if (std::isnan(step))
        return;

    ApplyStep(m_pitch, static_cast<int>(std::clamp<double>(step, 0, kStepCount)));
    NotifyEffectChanged(0);
}

void CTempoPitchModule::OnEditKillFocus(int controlId)
{
    if (!GetActiveEffect())
        return;

    if (HasId(m_tempo.field, controlId))
        ApplyEditText(EditFields::Tempo, 0);
    else if (HasId(m_pitch.field, controlId))
        ApplyEditText(EditFields::Pitch, 0);
}

void CTempoPitchModule::ApplyEditText(unsigned which, int)
{
    if (!GetActiveEffect())
        return;

    // A bit for one field decides alone, tempo being tested first. Otherwise the All bit means
    // both fields, and with no bit set the field that has the focus is meant: 0 with the cursor in
    // the pitch field applies just the pitch.
    const auto isMeant = [which](const TValueControls& value, unsigned ownBit) {
        for (const unsigned bit : {EditFields::Tempo, EditFields::Pitch})
            if (which & bit)
                return bit == ownBit;
        return (which & EditFields::All) || value.field.HasFocus();
    };

    // Applying the tempo rewrites both fields, so the pitch is read first.
    const bool pitchChanged = isMeant(m_pitch, EditFields::Pitch) && IsEditChanged(m_pitch);
    const std::string pitchText = m_pitch.field.GetText();

    bool applied = isMeant(m_tempo, EditFields::Tempo) && IsEditChanged(m_tempo) &&
                   ApplyEditValue(m_tempo, m_tempo.field.GetText());
    // Written with |= so that the pitch is applied even when the tempo already was; a
    // short-circuiting || would skip it. When both were typed while linked, the pitch comes last
    // and sets the tempo.
    applied |= pitchChanged && ApplyEditValue(m_pitch, pitchText);
    if (applied)
    {
        // By now UpdateFromEffect has reloaded the knobs, so switching on does not write old
        // positions over the new values.
        EnsurePowerOn();
        NotifyEffectChanged(0);
    }
}

bool CTempoPitchModule::IsEditChanged(const TValueControls& value)
{
    return value.field.GetText() != value.shownText;
}

/// True when the text is a number, and not the value that the effect has.
bool CTempoPitchModule::ApplyEditValue(TValueControls& value, const std::string& text)
{
    float typed = 0.0f;
    TParameterRange range;
    // Text that is not a number changes nothing, and stays in the field as typed.
    if (!ParseDecimal(text.c_str(), &typed) || !GetParameterRange(value.parameter, range))
        return false;

    const bool isTempo = &value == &m_tempo;
    const double wanted = isTempo ? BpmToTempoFactor(typed) : typed;
    if (std::isnan(wanted))
        return false;

    // A number outside the range takes the nearest limit.
    const auto limited = static_cast<float>(std::clamp<double>(wanted, range.minimum, range.maximum));
    // Compared as floats, because the parameter is written as a float and the double read back
    // could differ in its last digits.
    if (limited == static_cast<float>(GetParameter(value.parameter)))
    {
        // The value is unchanged, but the field is rewritten so that it shows the usual format in
        // place of what was typed.
        ShowText(value, isTempo ? Format("%5.1f", GetBpm()) : Format("%4.1f", limited));
        return false;
    }

    SetParameter(value.parameter, limited);
    FollowLink(value);
    SyncPadFromEffect();
    UpdateFromEffect();
    return true;
}
