#pragma once

#include "AudioEffects/Core/MRList.h"
#include "Editor/Rack/ModuleKinds.h"
#include "Editor/Rack/RackEdit.h"
#include "TolvoGui/Extras/BitmapDialog.h"
#include "TolvoGui/Static.h"
#include "TolvoGui/UniButton.h"

#include <TempoPitch/IAudioEffectHost.h>

#include <array>
#include <map>
#include <vector>

/// The ids of the rack's own buttons.
namespace RackCommand
{
inline constexpr UINT Preset = 10101;
inline constexpr UINT Close = 10102;
inline constexpr UINT Cancel = 10103;
inline constexpr UINT Ok = 10104;
inline constexpr UINT Load = 10108;
inline constexpr UINT Save = 10109;
inline constexpr UINT Reset = 10110;
inline constexpr UINT PowerSwitch = 10111;
inline constexpr UINT Help = 10112;
} // namespace RackCommand

enum class RackLayout
{
    PowerSwitch = 1, ///< The rack's strip lies on top, has a switch for all modules, and alone drags the window.
    Standard = 2,    ///< The rack's strip lies below the modules.
};

/// The dialog template, and the two skin images by their folder and their names without extension.
struct TRackSkin
{
    UINT templateId;
    std::string folder;
    std::string offName;
    std::string onName;
    RackLayout layout = RackLayout::Standard;
};

/// A window that stacks the panels of up to six modules, and a strip with its own buttons, all cut from two skin
/// images. It builds its controls when it is first shown and passes their notifications on to the modules.
///
/// OK keeps what was edited, and so does closing a modeless rack; every other end undoes it. A modeless rack must come
/// from `new`: it deletes itself with its window.
class CAudioFXRack : public CBitmapDialog
{
public:
    CAudioFXRack(const CMRList<TModuleID>& kinds, const TRackEffectRef* reference, IAudioEffect* effect, CWnd* parent,
                 const TRackSkin& skin);
    ~CAudioFXRack() override;

    /// The rack that exists, or null. There is one at a time.
    static CAudioFXRack* Current() { return g_current; }

    /// Whether both skin images were loaded.
    bool IsValid() const { return m_imagesLoaded; }
    /// From the first show until it stops.
    bool IsActive() const { return m_initialised; }
    bool IsModal() const { return m_modal; }
    int DoModal() override;

    IAudioEffectHost* GetHost() const { return m_host; }
    /// Whether the timer may give the modules idle time; false without a host.
    bool HostAllowsIdle() const;

    /// From the top down. None once the rack has finished, since their effects may be gone.
    std::span<IAudioFXModule* const> Modules() const;
    /// Null when the rack has none of that kind.
    IAudioFXModule* GetModule(TModuleID kind) const;

    /// Sets the power indicator and passes all three arguments on to every module.
    void SetRackPower(bool on, int first, int second);
    /// Makes the modules, the power switch and the preset label show the present state.
    void UpdateAll();
    /// Has every module look its effect up again, then updates all.
    void AttachAll();
    void BroadcastRackEvent(int code);
    void IdleModules();
    /// Tells the modules that the rack is about to end; nothing unless it is active.
    void StopModules();

    /// Names the preset after `name` or else after the file; false when neither gives a title.
    bool SetPresetName(const char* path, const char* name);
    const std::string& GetPresetName() const { return m_presetName; }
    const char* GetPresetExtension() const { return m_suitePreset ? "kfx" : "afx"; }
    const char* GetSuitePresetFile() const { return m_suitePreset ? "FinishingSuitePreset.kfx" : nullptr; }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    bool OnCommand(WPARAM wParam, LPARAM lParam) override;
    bool OnClicked(UINT id) override;
    bool PreTranslateMessage(MSG* message) override;
    void OnOK() override;
    void OnCancel() override;
    void PostNcDestroy() override;

private:
    static constexpr const char* kSection = "audiofxrack";
    static constexpr size_t kMaxModules = 6;
    static constexpr UINT_PTR kIdleTimer = 32;
    static constexpr TAudioFXModuleIds kModuleIdBases{51500, 51600, 51000, 51100, 51200, 51300, 51400};
    static constexpr COLORREF kTextColour = RGB(255, 255, 0);
    static constexpr COLORREF kBackgroundColour = RGB(10, 89, 138);

    /// The one kind that is told when a field gets the focus.
    static constexpr TModuleID kFocusedKind = 2;
    /// The kinds that have edit fields, in the order in which they are asked.
    static constexpr std::array<TModuleID, 4> kKindsWithFields{kTimeProcessorModule, 11, 20, kFocusedKind};

    enum class Outcome
    {
        Keep,
        Undo,
    };

    // Beginning and end: AudioFXRack.cpp.
    void StackStrips(const CMRList<TModuleID>& kinds, const CDIB& skinOff, const CDIB& skinOn);
    IAudioFXModule* CreateModule(TModuleID kind, const CDIB& skinOff, const CDIB& skinOn);
    void HandBack(IAudioFXModule* module) const;
    static void FlagEffects(IAudioFXModule& module, bool shown);
    void Stop();
    void Finish(Outcome outcome);
    void OnClose();

    // Building the window: AudioFXRackShow.cpp.
    void OnShowWindow();
    void CreateButtons();
    void CreateModuleControls();
    void PlaceInWorkArea();

    // Messages: AudioFXRackMessages.cpp.
    std::optional<LRESULT> OnControlMessage(UINT message, WPARAM wParam, LPARAM lParam);
    bool OnKeyDown(WPARAM key);
    void OnTimer(UINT_PTR id);
    HBRUSH OnCtlColor(bool isEdit, HWND control, HDC dc);
    bool HitTestHelp();
    bool SyncPowerSwitch(bool refresh, IAudioFXModule* changed);
    void ApplyPowerSwitch();
    std::vector<IAudioFXModule*> ModulesOf(std::span<const TModuleID> kinds) const;

    static inline CAudioFXRack* g_current = nullptr;

    IAudioEffect* m_givenEffect;
    IAudioEffectHost* m_host;
    CRackEdit m_edit;
    RackLayout m_layout;

    std::unique_ptr<CDIB> m_compositeOff;
    std::unique_ptr<CDIB> m_compositeOn;
    CRect m_border;        ///< The rack's own strip, in the composites.
    CPoint m_borderOffset; ///< From the skin to the composites, for that strip.

    std::vector<IAudioFXModule*> m_modules;
    std::map<TModuleID, IAudioFXModule*> m_moduleOfKind;
    std::map<TModuleID, CBrush> m_brushOfKind;
    CBrush m_defaultBrush;

    TH_UniButton m_closeButton;
    TH_UniButton m_okButton;
    TH_UniButton m_helpButton;
    TH_UniButton m_resetButton;
    TH_UniButton m_loadButton;
    TH_UniButton m_saveButton;
    TH_UniButton m_presetButton;
    TH_UniButton m_powerSwitch;
    TH_UniButton m_powerIndicator;
    TH_Static m_presetLabel;
    std::string m_presetName;

    bool m_imagesLoaded = false;
    bool m_modal = false;
    bool m_initialised = false;
    bool m_finished = false;
    bool m_suitePreset = false;
};
