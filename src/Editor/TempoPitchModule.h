#pragma once

#include "Editor/AudioFXModule.h"
#include "TolvoGui/DualRingCtrl.h"
#include "TolvoGui/DynMenu.h"
#include "TolvoGui/Static.h"
#include "TolvoGui/TilKnob.h"
#include "TolvoGui/UniButton.h"

/// The panel of the tempo/pitch container: a knob and a field each for tempo and pitch, a pad for both, a menu of the
/// two sub-effects, and buttons. It edits the container's active member, which it finds through the host's object
/// access; without that service it builds no controls.
///
/// While the resample effect is active, tempo and pitch are linked. While the power is off the texts are empty, and any
/// edit switches it on.
class CTempoPitchModule final : public CAudioFXModule
{
public:
    using CAudioFXModule::CAudioFXModule;
    ~CTempoPitchModule() override;

    TModuleID AE_CALL GetModuleID() override { return kTimeProcessorModule; }
    bool AE_CALL SetName(int index, const char* text) override;
    void AE_CALL Create(IAudioEffect** effect, CWnd* parent, CDIB* image1, CDIB* image2, int* out1, int* out2,
                        TAudioFXModuleIds* ids) override;
    TEffectID AE_CALL AttachEffect() override;
    void AE_CALL UpdateState() override;
    void AE_CALL OnRackEvent(int) override {}
    void AE_CALL ApplyEdits() override { ApplyEditText(EditFields::All, 0); }
    bool AE_CALL OnMenuCommand(unsigned commandId, int) override;
    void AE_CALL OnCommand(unsigned controlId) override;
    int AE_CALL OnFaderChanged(uintptr_t, intptr_t) override { return 0; }
    bool AE_CALL OnDualRingChanged(CWnd* control, intptr_t) override;
    bool AE_CALL OnKnobChanged(unsigned controlId, int step) override;
    void AE_CALL ApplyEditText(unsigned which, int) override;
    void AE_CALL OnEditKillFocus(int controlId) override;
    bool AE_CALL FocusNextEdit(HWND current) override;
    bool AE_CALL OnCtlColor(HWND control, HDC dc) override;
    uint32_t AE_CALL GetCtlBkColor() override { return m_fieldBackground; }
    void AE_CALL UpdateTempoControls() override;
    void AE_CALL NudgeValue(float delta) override;
    void UpdateFromEffect() override;

    double GetHostValue3() { return GetHostParameter(HOST_OBJECT_VALUE_3, 1.0); }

private:
    /// What the host's object plays. Only audio has algorithms to choose from, and a synthesizer has no pitch.
    enum class ObjectKind
    {
        Audio,
        Synthesizer,
        Midi,
        Unknown,
    };

    /// The controls of tempo, or of pitch.
    struct TValueControls
    {
        int parameter;
        CTilKnob knob = {};
        CEdit field = {};
        std::string shownText = {}; ///< What the panel last wrote into the field.
    };

    /// The sub-effects, in the order of the menu.
    static constexpr std::array kSubEffects{EffectId::TempoPitch, EffectId::Resample};

    // Building: TempoPitchModuleCreate.cpp.
    ObjectKind ReadObjectKind();
    /// The name that stands in place of the effect's; null for none.
    const char* GetObjectKindName() const;
    void CreateButtons(const TSkinContext& skin, int& nextId);
    void CreateSubEffectMenu(const TSkinContext& skin, int& nextId);
    void CreateTexts(const TSkinContext& skin, int& nextId);
    void CreateField(CEdit& field, const TSkinContext& skin, const char* key, int id, bool visible);
    CFont MakeFieldFont(const char* section);
    void CreateKnobs(const TSkinContext& skin, int& nextId);
    void CreatePad(const TSkinContext& skin, int id);
    std::optional<CRect> ReadPlace(const TSkinContext& skin, const char* key);

    // Tempo and pitch: TempoPitchModuleValues.cpp.
    bool IsLinked() { return GetEffectID(0) == EffectId::Resample; }
    double GetBpm();
    double BpmToTempoFactor(double bpm);
    void LoadKnobs();
    void ReapplyKnob(const TValueControls& value);
    void PowerOnUnlessNeutral(const TValueControls& value);
    void UpdatePitchControls();
    void ShowValue(TValueControls& value);
    static void ShowText(TValueControls& value, std::string text);
    void SyncPadFromEffect();
    void ApplyStep(TValueControls& value, int step);
    void FollowLink(const TValueControls& leader);
    void LinkPitchToTempo();
    void LinkTempoToPitch();
    static bool IsEditChanged(const TValueControls& value);
    bool ApplyEditValue(TValueControls& value, const std::string& text);

    // Buttons and the menu: TempoPitchModuleCommands.cpp.
    bool IsPowerOn() const { return m_powerButton.GetState() != 0; }
    void PressPowerButton();
    void EnsurePowerOn();
    void SwitchOnForEdit();
    void OnPowerButton();
    void OnBypassButton();
    void OnSetupButton();
    void OnFindButton();
    void OnPresetButton();
    void OnResetButton();
    void ApplyStoredPosition(int index);
    void SelectSubEffect(int index);
    bool RunSetupDialog();

    void NotifyObjectChanged();
    void NotifyEffectChanged(int flags);
    void GetHostObjectInfo();
    static bool HasId(const CWnd& control, unsigned id);

    int m_contextKind = ContextKind::None;
    ObjectKind m_objectKind = ObjectKind::Audio;
    std::string m_layoutFolder;
    std::string m_layoutFile;

    CFont m_fieldFont;
    COLORREF m_fieldText = 0x00FFFF;
    COLORREF m_fieldBackground = 0x8A590A;

    TH_UniButton m_powerButton;
    TH_UniButton m_bypassButton;
    TH_UniButton m_setupButton;
    TH_UniButton m_findButton;
    TH_UniButton m_presetButton;
    TH_UniButton m_resetButton;
    TH_Static m_caption;
    TValueControls m_tempo{ParameterId::Tempo};
    TValueControls m_pitch{ParameterId::Pitch};
    CDualRingCtrl m_pad;

    CDynMenu m_subEffectMenu;
    unsigned m_firstMenuCommand = 0;
    unsigned m_menuCommandCount = 0;
};

/// A new panel, which the caller ends through its slot 0; null when memory is exhausted.
IAudioFXModule* CreateTempoPitchModule();
