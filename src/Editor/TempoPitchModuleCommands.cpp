/*
 * Turns button clicks and menu choices into changes of the active effect. OnCommand picks a
 * handler by control id, and a choice from the sub-effect menu goes through OnMenuCommand to
 * SelectSubEffect. The power button's state is the panel's own record of on and off, so handlers
 * that need a running effect go through SwitchOnForEdit or EnsurePowerOn first. The sub-effect
 * menu and the set-up dialog can make the host swap the effect. Both therefore call AttachEffect
 * before they write parameters again, and both hold a CSwitchBitPause around the change.
 */
#include "Editor/SkinMenu.h"
#include "Editor/TempoPitchModule.h"
#include "Editor/TimeProcessorSetup.h"

#include <cmath>

namespace
{
/// Fractions of the scale of steps.
struct TStoredPosition
{
    double tempo;
    double pitch;
};

// Holds one entry, the middle of both scales. ApplyStoredPosition uses its index unchecked, so an
// index must name an entry here.
constexpr std::array kStoredPositions{TStoredPosition{0.5, 0.5}};
constexpr int kNeutralPosition = 0;

/// The flag of `NotifyEffectChanged` after the set-up dialog.
constexpr int kAlgorithmChanged = 1;

// A parameter together with the effect that owns it. The pair is needed because both sub-effects
// use the same ids for tempo and pitch.
struct TParameterOf
{
    TEffectID effect;
    int parameter;
};

// Within one effect the rows are written from top to bottom; the order between effects comes from
// kTimeEffects, not from this table.
constexpr TParameterOf kSetBySetup[] = {
    {EffectId::TempoPitch, ParameterId::Algorithm},
    {EffectId::TempoPitch, ParameterId::PatchedMarkers},
    {EffectId::Container, ParameterId::EffectSelection},
};

// Lists tempo and pitch for both sub-effects, because a swap changes which of them is active.
constexpr TParameterOf kSetBySwap[] = {
    {EffectId::TempoPitch, ParameterId::Tempo},
    {EffectId::TempoPitch, ParameterId::Pitch},
    {EffectId::TempoPitch, ParameterId::Algorithm},
    {EffectId::TempoPitch, ParameterId::PatchedMarkers},
    {EffectId::Resample, ParameterId::Tempo},
    {EffectId::Resample, ParameterId::Pitch},
    {EffectId::Container, ParameterId::EffectSelection},
};

/// Takes a switch bit of the host's off the time effects while they are rearranged, if the active one has it.
class CSwitchBitPause
{
public:
    // The active effect alone decides whether there is anything to pause, and the answer is kept
    // for End. The active effect is also treated apart from the chain, so it is covered when the
    // chain is null.
    CSwitchBitPause(IAudioEffect& active, IAudioEffect* chain) : m_active(active), m_paused(active.HasSwitchBits(kBit))
    {
        if (!m_paused)
            return;

        m_active.RemoveSwitchBits(kBit, false);
        for (const TEffectID id : kTimeEffects)
            if (IAudioEffect* effect = Find(chain, id))
                effect->RemoveSwitchBits(kBit, false);
    }

    /// Gives the bit back, and sets the parameters to the values they have, so that the host sees those with it.
    void End(IAudioEffect* chain, std::span<const TParameterOf> parameters)
    {
        // The bit comes back only through this call, so whoever creates a pause has to end it. The
        // chain is passed in again, not kept from the constructor, so that the effects are looked
        // up as they stand after the change.
        if (!m_paused)
            return;

        m_active.AddSwitchBits(kBit, false);
        for (const TEffectID id : kTimeEffects)
        {
            IAudioEffect* effect = Find(chain, id);
            if (!effect)
                continue;

            effect->AddSwitchBits(kBit, false);
            for (const auto& [owner, parameter] : parameters)
                if (owner == id)
                    effect->SetParameterValueByID(parameter,
                                                  static_cast<float>(effect->GetParameterValueByID(parameter)), false);
        }
    }

private:
    static constexpr uint32_t kBit = Switch::SuspendedWhileCopying;
    static constexpr std::array kTimeEffects{EffectId::TempoPitch, EffectId::Resample, EffectId::Container};

    static IAudioEffect* Find(IAudioEffect* chain, TEffectID id) { return chain ? chain->FindEffect(id, 0) : nullptr; }

    IAudioEffect& m_active;
    bool m_paused;
};
} // namespace

void CTempoPitchModule::OnCommand(unsigned controlId)
try
{
    if (HasId(m_powerButton, controlId))
        OnPowerButton();
    else if (HasId(m_bypassButton, controlId))
        OnBypassButton();
    else if (HasId(m_setupButton, controlId))
        OnSetupButton();
    else if (HasId(m_findButton, controlId))
        OnFindButton();
    else if (HasId(m_presetButton, controlId))
        OnPresetButton();
    else if (HasId(m_resetButton, controlId))
        OnResetButton();
}
catch (const std::bad_alloc&)
{
    // Without memory for a dialog or a menu, the click does nothing.
}

bool CTempoPitchModule::OnMenuCommand(unsigned commandId, int)
{
    // The subtraction is unsigned, so one comparison checks both ends. With a first command of 100
    // and two entries, 101 gives 1 and is taken, while 99 wraps round to a huge number and is
    // refused.
    const unsigned index = commandId - m_firstMenuCommand;
    if (index >= m_menuCommandCount)
        return false;

    SelectSubEffect(static_cast<int>(index));
    return true;
}

void CTempoPitchModule::PressPowerButton()
{
    // OnPowerButton reads the wanted state from the button, so the button has to be set before the
    // call.
    m_powerButton.SetState(true);
    OnPowerButton();
}

void CTempoPitchModule::EnsurePowerOn()
{
    if (!GetActiveEffect())
        return;

    // Switching on also ends a bypass.
    SetOn(true, false);
    // SetOn may have ended a bypass, so the bypass button is set again from the effect's mask.
    m_bypassButton.SetState(GetSwitchMask() & Switch::Bypassed);
    // Pressing also writes the knobs back to the effect, so it is left out when the button already
    // shows on.
    if (!IsPowerOn())
        PressPowerButton();
}

/// Goes by the effect, which the host may have switched off or bypassed behind the power button's back.
void CTempoPitchModule::SwitchOnForEdit()
{
    if (GetOuterSwitchMask() & (Switch::Bypassed | Switch::Off))
        PressPowerButton();
}

void CTempoPitchModule::OnPowerButton()
{
    // With no effect to switch, the button falls back to off.
    if (!GetActiveEffect())
        return m_powerButton.SetState(false);

    const bool on = IsPowerOn();
    m_bypassButton.EnableWindow(on);
    SetOn(on, false);
    if (on)
    {
        // Here the knobs lead and the effect follows. A knob that lags behind the effect would
        // overwrite it, which is why LoadKnobs runs before anything that may switch the power on.
        ReapplyKnob(m_tempo);
        ReapplyKnob(m_pitch);
        m_pad.ShowContent();
        UpdateState();
    }
    else
    {
        m_bypassButton.SetState(false);
        m_caption.SetText("");
        // ShowText also empties the remembered text, so the blank field does not later count as
        // something the user typed.
        ShowText(m_tempo, "");
        ShowText(m_pitch, "");
        m_pad.HideContent();
    }
}

void CTempoPitchModule::OnBypassButton()
{
    const bool bypassed = m_bypassButton.GetState() == 1;
    SetBypassed(bypassed);
    if (!bypassed)
    {
        ReapplyKnob(m_tempo);
        ReapplyKnob(m_pitch);
    }
}

void CTempoPitchModule::OnResetButton()
{
    ApplyStoredPosition(kNeutralPosition);
}

void CTempoPitchModule::ApplyStoredPosition(int index)
{
    // Writes straight to the effect instead of through ApplyStep, so no switching on comes before
    // it.
    SetParameterStep(ParameterId::Tempo, FractionToStep(kStoredPositions[index].tempo));
    SetParameterStep(ParameterId::Pitch, FractionToStep(kStoredPositions[index].pitch));
    UpdateState();
    NotifyEffectChanged(0);
}

void CTempoPitchModule::OnFindButton()
{
    if (GetActiveEffect())
    {
        SwitchOnForEdit();
        // The parent does the swapping. Power, host information and display are brought up to date
        // only after it returns.
        NotifyParent(ModuleNotice::SwapEffect);
        EnsurePowerOn();
        GetHostObjectInfo();
        UpdateState();
    }
    // The button is a toggle used as a push button, so it is released here, even when there was no
    // effect.
    m_findButton.SetState(false);
}

void CTempoPitchModule::OnPresetButton()
{
    if (!GetActiveEffect())
        return;

    SwitchOnForEdit();
    EnsurePowerOn();
    const CRect button = m_presetButton.GetWindowRect();
    // A result of zero means that the menu was closed without a choice.
    if (const UINT command =
            TrackMenuWithHiddenOwner(&m_subEffectMenu, TPM_RIGHTBUTTON, CPoint(button.left, button.bottom)))
        OnMenuCommand(command, 0);
}

void CTempoPitchModule::SelectSubEffect(int index)
{
    if (!GetActiveEffect())
        return;

    CSwitchBitPause pause(*GetActiveEffect(), GetObjectChain());
    // Choosing the sub-effect that is already active swaps nothing, but still writes the knobs
    // back and refreshes the panel.
    if (GetEffectID(0) != kSubEffects[index])
    {
        if (IHostObjectAccess* objects = GetHostObjectService())
            objects->SwapTimeEffect(0, m_objectId, 0, 0, 0);
        // The link test and both ReapplyKnob calls below ask the active effect, so it has to be
        // the new one by then.
        AttachEffect();
    }

    // A linked pitch follows the tempo, and writing it would move that.
    if (!IsLinked())
        ReapplyKnob(m_pitch);
    ReapplyKnob(m_tempo);
    pause.End(GetObjectChain(), kSetBySwap);
    UpdateState();
    NotifyEffectChanged(0);
}

void CTempoPitchModule::OnSetupButton()
{
    if (IAudioEffect* active = GetActiveEffect())
    {
        EnsurePowerOn();
        CSwitchBitPause pause(*active, GetObjectChain());
        const bool accepted = RunSetupDialog();
        UpdateState();
        // A cancelled dialog passes an empty list: the switch bit returns, but no parameter is set
        // again.
        pause.End(GetObjectChain(), std::span(kSetBySetup).first(accepted ? std::size(kSetBySetup) : 0));
        NotifyEffectChanged(kAlgorithmChanged);
    }
    m_setupButton.SetState(false);
}

bool CTempoPitchModule::RunSetupDialog()
{
    const bool isObject = m_contextKind == ContextKind::Object;
    CTimeProcessorSetup dialog(ReadAlgorithmCode(*GetActiveEffect()), isObject, m_parent);
    dialog.SetTarget(GetHost(), {m_objectId, m_effectIndexes[0]});
    dialog.SetLayout(m_layoutFolder, m_layoutFile);
    // The sign does not matter: 1 and -1 both count as patched, and 0.5 does not.
    dialog.SetMarkerSource(std::abs(GetParameter(ParameterId::PatchedMarkers)) >= 1.0,
                           isObject && GetHostParameter(HOST_OBJECT_HAS_PATCHED_MARKERS, 0.0) > 0.5);
    const bool accepted = dialog.DoModal() == IDOK;

    // The dialog may have had the host swap the effect.
    AttachEffect();
    // Written after the attach, so that the choice reaches the effect that is active now.
    if (accepted)
        SetParameter(ParameterId::PatchedMarkers, dialog.UsesPatchedMarkers() ? 1.0f : 0.0f);
    return accepted;
}
