#pragma once

#include <TempoPitch/EditorMessages.h>
#include <TempoPitch/EffectId.h>

class CDIB;
class CWnd;
class IAudioEffect;
struct HDC__;
struct tagBITMAPINFO;
using HDC = HDC__*;
using BITMAPINFO = tagBITMAPINFO;

/// The kind of a rack module, 1 to 20.
using TModuleID = int;
inline constexpr TModuleID kTimeProcessorModule = 5;

/// The next free id for each kind of control. The host owns the record; a module advances what it uses.
struct TAudioFXModuleIds
{
    int menuCommands;
    int buttons;
    int knobs;
    int unused3;
    int texts; ///< Labels and edit fields.
    int pads;
    int unused6;
};

AE_CHECK_SIZE(TAudioFXModuleIds, 28);

/// The choices of `ApplyEditText`; the first that is set holds, in the order tempo, pitch, all.
namespace EditFields
{
inline constexpr unsigned Focused = 0;
inline constexpr unsigned All = 0x2;
inline constexpr unsigned Tempo = 0x4;
inline constexpr unsigned Pitch = 0x8;
} // namespace EditFields

/// The indexes of `SetNotifyMessage`.
namespace ModuleNotice
{
inline constexpr int StateChanged = 0;
inline constexpr int SwapEffect = 1;
} // namespace ModuleNotice

/// An effect's editor panel in the host's rack. The number before each contract is the slot.
///
/// To show one: `IAudioEffect::CreateFXModule`, `Init`, `CreateGUI`, then pass the parent window's notifications on.
/// User-interface thread only. A module may have two effects, of index 0 and 1.
class IAudioFXModule
{
public:
    /// 0: Destroys the module and its controls, and frees it when bit 0 is set.
    virtual IAudioFXModule* ScalarDeletingDestructor(unsigned flags) = 0;

    /// 1: The effect that the module edits, or null.
    virtual IAudioEffect* AE_CALL GetEffect(int index) = 0;
    /// 2: Always 0.
    virtual int AE_CALL GetUserValue(int index) = 0;
    /// 3: Switches the effect. With `notify` the parent hears of it, once `GetOnState` or `SetOnState` has set a state.
    virtual bool AE_CALL SetOn(bool on, bool notify) = 0;
    /// 4, 5, 6, 7: The host's object, the module's kind, an effect's ID (or 0) and its index in the object (or -1).
    virtual int AE_CALL GetObjectID() = 0;
    virtual TModuleID AE_CALL GetModuleID() = 0;
    virtual TEffectID AE_CALL GetEffectID(int index) = 0;
    virtual int AE_CALL GetEffectIndex(int index) = 0;
    /// 8, 9: Always true.
    virtual bool AE_CALL GetFlagA() = 0;
    virtual bool AE_CALL GetFlagB() = 0;

    /// 10: Gives the module its rectangle in the parent, the offset (x, y) of its skin's rectangles, a skin folder and
    /// section (null or empty: unchanged), and the place of its effects among the host's objects.
    virtual bool AE_CALL Init(IAudioEffect* effect, int left, int top, int right, int bottom, int x, int y,
                              const char* skinFolder, const char* skinSection, int objectId, int effectIndex0,
                              int effectIndex1) = 0;
    /// 11: Names the folder (0) or the file (1) of the set-up dialog's layout. Always false.
    virtual bool AE_CALL SetName(int index, const char* text) = 0;
    /// 12: Builds the controls in a window, from two pictures of the whole panel: at rest, and with everything pressed.
    /// The pictures are copied.
    virtual void AE_CALL CreateGUI(IAudioEffect** effect, HWND parent, const BITMAPINFO* info1, const void* bits1,
                                   const BITMAPINFO* info2, const void* bits2, TAudioFXModuleIds* ids) = 0;
    /// 13: The same for a rack inside the module, whose window and pictures must outlive the controls.
    virtual void AE_CALL Create(IAudioEffect** effect, CWnd* parent, CDIB* image1, CDIB* image2, int* out1, int* out2,
                                TAudioFXModuleIds* ids) = 0;

    /// 14: Looks the effect up again in the host's object, and answers its ID or 0.
    virtual TEffectID AE_CALL AttachEffect() = 0;
    /// 15: Makes every control show the effect's state.
    virtual void AE_CALL UpdateState() = 0;
    /// 16: Something happened to the whole rack; 1 is its reset button.
    virtual void AE_CALL OnRackEvent(int code) = 0;
    /// 17: A timer of the parent; true when it was the module's.
    virtual bool AE_CALL OnTimer(unsigned timerId) = 0;
    /// 18: The rack is about to close.
    virtual void AE_CALL OnRackStop() = 0;
    /// 19: Applies whatever was typed.
    virtual void AE_CALL ApplyEdits() = 0;
    /// 20: The rack was cancelled.
    virtual void AE_CALL OnRackClose() = 0;
    /// 21: The host has time to spare.
    virtual void AE_CALL OnIdle() = 0;

    /// 22: The parent got `WM_COMMAND`; true when it was an item of the module's menu.
    virtual bool AE_CALL OnMenuCommand(unsigned commandId, int reserved) = 0;
    /// 23: A button was clicked: `WM_COMMAND` with notification code 0.
    virtual void AE_CALL OnCommand(unsigned controlId) = 0;
    virtual void AE_CALL Reserved24(int) = 0;
    /// 25, 26, 27: The parent got a fader's message, `WM_DUALRING_CHANGED` or `WM_KNOB_CHANGED`, with these two
    /// parameters. Non-zero when the control was the module's.
    virtual int AE_CALL OnFaderChanged(uintptr_t wParam, intptr_t lParam) = 0;
    virtual bool AE_CALL OnDualRingChanged(CWnd* control, intptr_t lParam) = 0;
    virtual bool AE_CALL OnKnobChanged(unsigned controlId, int step) = 0;
    /// 28: Whether a point of the parent lies in the module, or `force` is set; the host then hears of the hit.
    virtual bool AE_CALL HitTest(int x, int y, bool force) = 0;

    /// 29: Keeps `SetOn` from notifying.
    virtual void AE_CALL SetNotifySuppressed(bool suppressed) = 0;
    /// 30, 31: The remembered state: 1 on, 0 off or bypassed, -1 unknown. `refresh` takes it from the effect.
    virtual int AE_CALL GetOnState(bool refresh) = 0;
    virtual void AE_CALL SetOnState(int state) = 0;
    /// 32: Has no effect.
    virtual void AE_CALL SetFlag2(bool flag) = 0;
    /// 33: The whole rack was switched.
    virtual void AE_CALL SetRackPower(bool on, int, int) = 0;
    /// 34: Some module of the rack sent `WM_FXMODULE_SWAP_EFFECT`.
    virtual void AE_CALL OnEffectSwapped() = 0;

    /// 35: Applies what was typed into the `EditFields` named.
    virtual void AE_CALL ApplyEditText(unsigned which, int reserved) = 0;
    /// 36, 37: An edit field lost or got the focus.
    virtual void AE_CALL OnEditKillFocus(int controlId) = 0;
    virtual void AE_CALL OnEditSetFocus(int controlId) = 0;
    /// 38: The Tab key; true when `current` is one of the module's fields and the focus went on.
    virtual bool AE_CALL FocusNextEdit(HWND current) = 0;
    /// 39, 40: Sets the colours of one of the module's fields and answers true; the parent then fills its background.
    virtual bool AE_CALL OnCtlColor(HWND control, HDC dc) = 0;
    virtual uint32_t AE_CALL GetCtlBkColor() = 0;

    /// 41: Replaces the window message of a `ModuleNotice`; 0 changes nothing.
    virtual void AE_CALL SetNotifyMessage(int index, unsigned message) = 0;
    /// 42: Makes the tempo controls show the effect's state.
    virtual void AE_CALL UpdateTempoControls() = 0;
    /// 43: Moves the pitch up or down; the plus and minus keys pass 1 and -1.
    virtual void AE_CALL NudgeValue(float delta) = 0;
    virtual void AE_CALL Reserved44(int, int) = 0;
    virtual int AE_CALL Reserved45(int, int, int, int, int, int, int) = 0;

protected:
    ~IAudioFXModule() = default;
};
