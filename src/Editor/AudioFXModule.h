#pragma once

#include "Editor/DspToolTip.h"
#include "Editor/ParameterSteps.h"
#include "TolvoGui/DIB.h"

#include <TempoPitch/HostServices.h>
#include <TempoPitch/IAudioFXModule.h>

#include <array>
#include <memory>
#include <span>
#include <string>
#include <vector>

class CDualRingCtrl;

/// An effect's settings as fractions of their ranges.
struct TModuleSnapshot
{
    struct TEntry
    {
        static constexpr uint32_t kHasId = 0x10000000; ///< Without it the entry's index is the parameter's id.

        uint32_t id;
        uint32_t fraction; ///< In units of 2^-32.
    };

    TEffectID effectId;
    uint32_t switchMask;
    std::span<const TEntry> entries;
};

/// What all rack modules share: their effects and the place of those in the host, the on switch, and parameters on the
/// scale of steps. Changes go through the host's object access where it takes them, else straight to the effect.
/// Without an effect every operation does nothing and answers zero.
class CAudioFXModule : public IAudioFXModule
{
public:
    CAudioFXModule() = default;
    /// For a rack inside the module: appends the module's strip of the skin to the rack's pictures, and lies there.
    CAudioFXModule(const char* section, const char* key, const CDIB* skinOff, const CDIB* skinOn,
                   std::unique_ptr<CDIB>& compositeOff, std::unique_ptr<CDIB>& compositeOn);

    IAudioFXModule* ScalarDeletingDestructor(unsigned flags) final;
    IAudioEffect* AE_CALL GetEffect(int index) override;
    int AE_CALL GetUserValue(int) override { return 0; }
    bool AE_CALL SetOn(bool on, bool notify) override;
    int AE_CALL GetObjectID() override { return m_objectId; }
    TEffectID AE_CALL GetEffectID(int index) override;
    int AE_CALL GetEffectIndex(int index) override;
    bool AE_CALL GetFlagA() override { return true; }
    bool AE_CALL GetFlagB() override { return true; }
    bool AE_CALL Init(IAudioEffect* effect, int left, int top, int right, int bottom, int x, int y,
                      const char* skinFolder, const char* skinSection, int objectId, int effectIndex0,
                      int effectIndex1) override;
    bool AE_CALL SetName(int, const char*) override { return false; }
    void AE_CALL CreateGUI(IAudioEffect** effect, HWND parent, const BITMAPINFO* info1, const void* bits1,
                           const BITMAPINFO* info2, const void* bits2, TAudioFXModuleIds* ids) override;
    void AE_CALL Create(IAudioEffect** effect, CWnd* parent, CDIB* image1, CDIB* image2, int* out1, int* out2,
                        TAudioFXModuleIds* ids) override;
    bool AE_CALL OnTimer(unsigned) override { return false; }
    void AE_CALL OnRackStop() override {}
    void AE_CALL ApplyEdits() override {}
    void AE_CALL OnRackClose() override {}
    void AE_CALL OnIdle() override {}
    void AE_CALL Reserved24(int) override {}
    bool AE_CALL HitTest(int x, int y, bool force) override;
    void AE_CALL SetNotifySuppressed(bool suppressed) override { m_notifySuppressed = suppressed; }
    int AE_CALL GetOnState(bool refresh) override;
    void AE_CALL SetOnState(int state) override { m_onState = state; }
    void AE_CALL SetFlag2(bool) override {}
    void AE_CALL SetRackPower(bool, int, int) override {}
    void AE_CALL OnEffectSwapped() override {}
    void AE_CALL ApplyEditText(unsigned, int) override {}
    void AE_CALL OnEditKillFocus(int) override {}
    void AE_CALL OnEditSetFocus(int) override {}
    bool AE_CALL FocusNextEdit(HWND) override { return false; }
    bool AE_CALL OnCtlColor(HWND, HDC) override { return false; }
    uint32_t AE_CALL GetCtlBkColor() override { return 0; }
    void AE_CALL SetNotifyMessage(int index, unsigned message) override;
    void AE_CALL UpdateTempoControls() override {}
    void AE_CALL NudgeValue(float) override {}
    void AE_CALL Reserved44(int, int) override {}
    int AE_CALL Reserved45(int, int, int, int, int, int, int) override { return 0; }

    // Slots 46 to 49, which the host does not call.
    virtual const char* GetPresetName(int* index);
    /// Builds the controls, unless `Create` is overridden.
    virtual void CreateControls(IAudioEffect*, CWnd*, CDIB*, CDIB*, int*, int*, TAudioFXModuleIds*) {}
    /// Makes the parameters' controls show the effect's values.
    virtual void UpdateFromEffect() {}
    virtual void Reserved49() {}

    virtual ~CAudioFXModule() = default;

    /// Shows a tip at the cursor for a moment.
    void ShowToolTip(const std::string& text);
    /// Looks both effects up again in the host's object; true when the first is there.
    bool ReattachEffects();
    /// Has an effect, or for null the active one of that index, prepare itself; true once it is prepared.
    bool RequestEffectUpdate(IAudioEffect* effect, int index);
    /// Replaces `*effect` in the host's chain by one of the snapshot's ID, and gives that the snapshot's settings.
    void ApplyParameterSnapshot(const TModuleSnapshot& snapshot, IAudioEffect** effect, bool maskLast);

protected:
    static constexpr int kEffectCount = 2;

    /// Keeps the first host that it is given.
    void SetHost(IAudioEffectHost* host);
    /// The host, taken from the active effect when none was set.
    IAudioEffectHost* GetHost();
    bool TestHostFlag(HostFlagId id);
    bool TestHostFlag5() { return TestHostFlag(HOST_FLAG_GUI_5); }
    bool QueryHost3();
    /// Null unless the module belongs to one of the host's objects.
    IHostObjectAccess* GetHostObjectService();
    IAudioEffect* GetObjectChain();
    double GetHostParameter(HostObjectState state, double fallback);

    /// The effect of that index or, when it is a wrapper, its current inner effect.
    IAudioEffect* GetActiveEffect(int index = 0) const;
    /// The effect of that index when it is a wrapper.
    IAudioEffect* GetCompoundEffect(int index = 0) const;
    /// Takes the effect, or from a chain its member of that ID, as the effect of that index.
    bool AttachEffectAt(int index, IAudioEffect* effect, TEffectID id, uint32_t findFlags);

    // These work on the first active effect.
    uint32_t GetSwitchMask() const;
    uint32_t SetSwitchMask(uint32_t mask);
    /// The mask of the wrapper, when there is one.
    uint32_t GetOuterSwitchMask() const;
    void SetBypassed(bool bypassed, int index = 0);
    bool GetParameterRange(int id, TParameterRange& range) const;
    double GetParameter(int id) const;
    void SetParameter(int id, float value);
    int GetParameterStep(int id) const;
    void SetParameterStep(int id, int step);

    /// Sends the parent the message of a `ModuleNotice`.
    void NotifyParent(int notice);
    static void InitPadFromLevels(IAudioEffect* effect, CDualRingCtrl* pad);
    /// The `PadStyle` that the skin asks for.
    static uint32_t GetDualRingDesign();
    /// Takes a text of the host's over, unless it is null or empty.
    static void KeepText(std::string& kept, const char* text);

    int m_objectId = 0;
    std::array<int, kEffectCount> m_effectIndexes{-1, -1};
    std::array<IAudioEffect*, kEffectCount> m_effects{};

    CWnd* m_parent = nullptr;  ///< The window that the controls were built in, and to which the panel reports.
    std::string m_skinSection; ///< Empty for the module's own.
    CPoint m_origin;           ///< Added to every rectangle of the skin.

private:
    static bool IsEffectIndex(int index) { return index >= 0 && index < kEffectCount; }
    /// The host's object access, when it knows where the effect of that index is.
    IHostObjectAccess* GetServiceFor(int index);
    bool SwitchEffect(bool on);
    /// Keeps each window that controls were built in for as long as they are not all built anew, since they send to
    /// it. `replaced` is the host's window that `CreateGUI` has just given up; `built` says whether `Create` finished.
    void KeepControlsWindow(std::unique_ptr<CWnd> replaced, bool built);

    IAudioEffectHost* m_host = nullptr;
    bool m_compound = false; ///< The host handed over a wrapper.

    std::string m_skinFolder;
    CRect m_hitRect;
    // What `CreateGUI` makes of the host's window and pictures.
    std::unique_ptr<CWnd> m_hostWindow;
    /// Earlier windows of the host's, while controls are still in them.
    std::vector<std::unique_ptr<CWnd>> m_controlsWindows;
    std::array<CDIB, 2> m_hostImages{CDIB(nullptr), CDIB(nullptr)};

    std::array<unsigned, 2> m_notifyMessages{WM_FXMODULE_STATE_CHANGED, WM_FXMODULE_SWAP_EFFECT};
    bool m_notifySuppressed = false;
    int m_onState = -1;

    CDsp_ToolTip m_toolTip;
};
