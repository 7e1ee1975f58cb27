/*
 * Builds the rack's controls the first time the window is shown and brings them up to date at each
 * later showing. The first round makes the skin's buttons, then the modules' controls and the
 * brushes that the colour messages use, and then places the window. Each round ends by setting the
 * timer that drives the idle work.
 */
#include "DspDllSpecials/Language.h"
#include "Editor/Rack/AudioFXRack.h"

namespace
{
// In milliseconds, which makes about 20 ticks a second.
constexpr UINT kIdlePeriod = 50;
constexpr uint32_t kCaptioned = ButtonStyle::WindowText | ButtonStyle::PressedTextDrop;

/// A module of this kind is switched on whenever the rack is shown.
constexpr TModuleID kAlwaysOnKind = 8;
} // namespace

// A finished rack is left alone. m_initialised guards the building, so the controls are made once
// however often the window is shown.
void CAudioFXRack::OnShowWindow()
{
    if (m_finished)
        return;
    if (!m_initialised)
    {
        CreateButtons();
        ApplySkinOutline(kSection);
        CreateModuleControls();
        PlaceInWorkArea();
    }

    SyncPowerSwitch(true, nullptr);
    if (IAudioFXModule* module = GetModule(kAlwaysOnKind); module && module->GetOnState(false) != 1)
    {
        module->SetOn(true, true);
        module->UpdateState();
    }
    m_initialised = true;
    // Setting a timer with an id already in use replaces it, so repeated showings do not pile up
    // timers.
    SetTimer(kIdleTimer, kIdlePeriod);
}

void CAudioFXRack::CreateButtons()
{
    const TSkinContext skin{this, kSection, Background(), SecondImage(), m_borderOffset};
    const auto createCaptioned = [&skin](TH_UniButton& button, const char* key, UINT id, const std::string& caption) {
        CreateSkinUniButton(button, skin, key, id, kCaptioned);
        button.SetText(caption.c_str());
    };

    if (m_layout == RackLayout::PowerSwitch)
    {
        CreateSkinUniButton(m_powerSwitch, skin, "PowerSwitch", RackCommand::PowerSwitch, ButtonStyle::Toggle);
        // Must follow the creation of the switch, because SyncPowerSwitch does nothing while it
        // has no handle.
        SyncPowerSwitch(false, nullptr);
        CreateSkinUniButton(m_loadButton, skin, "LoadBtn", RackCommand::Load, 0);
        CreateSkinUniButton(m_saveButton, skin, "SaveBtn", RackCommand::Save, 0);
        CreateSkinUniButton(m_presetButton, skin, "PresetBtn", RackCommand::Preset, 0);
    }
    else
    {
        createCaptioned(m_resetButton, "ResetBtn", RackCommand::Reset, GetLocalizedString(IDS_RESET, "Reset"));
        if (m_modal)
            createCaptioned(m_okButton, "OKBtn", RackCommand::Ok, GetLocalizedString(IDS_OK, "OK"));
    }

    std::string closeCaption = GetLocalizedString(IDS_CANCEL, "X");
    // Drops the mnemonic mark, so that "&Cancel" reads "Cancel".
    std::erase(closeCaption, '&');
    createCaptioned(m_closeButton, "CloseBtn", RackCommand::Close, closeCaption);
    createCaptioned(m_helpButton, "HelpBtn", RackCommand::Help, "?");
}

void CAudioFXRack::CreateModuleControls()
{
    // One copy serves the whole loop: what a module writes into it the next one sees, while
    // kModuleIdBases stays as it is.
    TAudioFXModuleIds ids = kModuleIdBases;
    for (IAudioFXModule* module : Modules())
    {
        // The module gets the address of this local pointer, so writing through it changes neither
        // the rack's nor the edit's own.
        IAudioEffect* effect = module->GetFlagA() ? m_givenEffect : m_edit.WorkEffect();
        int unusedOut[2] = {};
        module->Create(&effect, this, m_compositeOff.get(), m_compositeOn.get(), &unusedOut[0], &unusedOut[1], &ids);
        FlagEffects(*module, true);
    }

    m_defaultBrush = MakeBrush(kBackgroundColour);
    for (const TModuleID kind : kKindsWithFields)
    {
        if (IAudioFXModule* module = GetModule(kind))
            m_brushOfKind[kind] = MakeBrush(module->GetCtlBkColor());
    }
}

/// At the left edge, half way up.
void CAudioFXRack::PlaceInWorkArea()
{
    CRect workArea;
    if (!SystemParametersInfoA(SPI_GETWORKAREA, 0, &workArea, 0))
        return;

    const CSize size = GetWindowRect().Size();
    // In a work area 1040 high, a rack of 400 gets (1040 - 400) / 2 = 320 as its top. One taller
    // than the area gets 0 instead of a negative top.
    MoveWindow({CPoint(workArea.left, std::max<int>(0, (workArea.Height() - size.cy) / 2)), size});
}
