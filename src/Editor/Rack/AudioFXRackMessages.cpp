/*
 * Takes in what happens to the rack window and deals it out to the modules. Window messages pass
 * through WindowProc and, if not settled there, OnControlMessage; commands, clicks and keys come
 * in by their own overrides. Some events go to the whole set of modules, others stop at the first
 * module that accepts them, and what is left over goes to CBitmapDialog. The power switch
 * functions at the end keep one switch and the modules' on states in step, in both directions.
 */
#include "Editor/Rack/AudioFXRack.h"
#include "TolvoGui/Extras/Fader.h"

#include <algorithm>

namespace
{
// Length of the id range that belongs to the modules' buttons. OnClicked tests it with one
// unsigned subtraction: with a base of 2000, id 2999 gives 999 and passes, while id 1999 wraps
// round to a huge number and fails.
constexpr UINT kModuleButtonCount = 1000;
constexpr int kResetEvent = 1;

// The kinds that are asked for the colours of a control, and for the next field, in order.
constexpr TModuleID kEditColourKinds[] = {2, kTimeProcessorModule, 20, 11};
constexpr TModuleID kStaticColourKinds[] = {2, 11};
constexpr TModuleID kTabKinds[] = {kTimeProcessorModule, 11, 2, 20};
} // namespace

// A case that returns has settled the message; one that breaks lets the control handler and the
// dialog see it as well.
LRESULT CAudioFXRack::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message)
    {
    case WM_SHOWWINDOW:
        // The default handling runs first, so OnShowWindow works on a window that has already had
        // it.
        Default(message, wParam, lParam);
        OnShowWindow();
        return 0;
    case WM_LBUTTONDOWN:
        // Decided anew at each press and before the dialog gets the message, so that a press
        // outside the border does not drag the window.
        if (m_layout == RackLayout::PowerSwitch)
            EnableDragging(m_border.Contains(CPoint::FromParam(lParam)));
        break;
    case WM_TIMER:
        OnTimer(wParam);
        return 0;
    case WM_HELP:
        return HitTestHelp();
    case WM_CLOSE:
        OnClose();
        return 0;
    case WM_DESTROY:
        // The parent takes input again when the rack goes, and the break still passes the message
        // on to the dialog.
        Stop();
        ::EnableWindow(GetParent(), TRUE);
        break;
    }
    // The optional keeps an answer of 0 apart from a message nobody handled; only the latter
    // reaches the dialog.
    if (const std::optional<LRESULT> result = OnControlMessage(message, wParam, lParam))
        return *result;
    return CBitmapDialog::WindowProc(message, wParam, lParam);
}

/// Nothing for a message that is left to the dialog.
std::optional<LRESULT> CAudioFXRack::OnControlMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    const auto tellAll = [this](auto call) { std::ranges::for_each(Modules(), call); };
    switch (message)
    {
    case WM_FADER_H_CHANGED:
    case WM_FADER_V_CHANGED:
        // The rack does not look up whose control moved: each module gets the notice.
        tellAll([=](IAudioFXModule* module) { module->OnFaderChanged(wParam, lParam); });
        return 0;
    case WM_DUALRING_CHANGED:
        tellAll([=](IAudioFXModule* module) { module->OnDualRingChanged(reinterpret_cast<CWnd*>(wParam), lParam); });
        return 0;
    case WM_KNOB_CHANGED:
        tellAll([=](IAudioFXModule* module) {
            module->OnKnobChanged(static_cast<UINT>(wParam), static_cast<int>(lParam));
        });
        return 0;
    case WM_FXMODULE_SWAP_EFFECT:
        tellAll([](IAudioFXModule* module) { module->OnEffectSwapped(); });
        return 1;
    case WM_FXMODULE_STATE_CHANGED:
        // The sender passes itself in wParam. Naming it lets SyncPowerSwitch act on the other
        // modules too; the answer is 1 only when the switch flipped.
        return wParam != 0 && SyncPowerSwitch(false, reinterpret_cast<IAudioFXModule*>(wParam));
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORSTATIC:
        // These messages carry the device context in wParam and the control in lParam. Without a
        // brush the code drops out of the switch and the dialog picks the colours.
        if (const HBRUSH brush =
                OnCtlColor(message == WM_CTLCOLOREDIT, reinterpret_cast<HWND>(lParam), reinterpret_cast<HDC>(wParam)))
            return reinterpret_cast<LRESULT>(brush);
    }
    return std::nullopt;
}

bool CAudioFXRack::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // The first module that accepts the command ends this loop, but not the handling: the focus
    // code below and the dialog still get it.
    for (IAudioFXModule* module : Modules())
    {
        if (module->OnMenuCommand(static_cast<UINT>(wParam), static_cast<int>(lParam)))
            break;
    }

    const UINT id = LOWORD(wParam);
    // m_initialised is set last in OnShowWindow, so focus lost while the controls are still being
    // made is not passed to the modules.
    if (HIWORD(wParam) == EN_KILLFOCUS && m_initialised)
        std::ranges::for_each(ModulesOf(kKindsWithFields),
                              [id](IAudioFXModule* module) { module->OnEditKillFocus(id); });
    else if (IAudioFXModule* module = GetModule(kFocusedKind); module && HIWORD(wParam) == EN_SETFOCUS)
        module->OnEditSetFocus(id);
    return CBitmapDialog::OnCommand(wParam, lParam);
}

bool CAudioFXRack::OnClicked(UINT id)
{
    // The rack's own commands are compared before the range of module buttons, so they win if an
    // id should fall in both.
    if (id == RackCommand::Close || id == RackCommand::Cancel)
        OnCancel();
    else if (id == RackCommand::Ok)
        OnOK();
    else if (id == RackCommand::Reset)
        BroadcastRackEvent(kResetEvent);
    else if (id == RackCommand::PowerSwitch)
        ApplyPowerSwitch();
    else if (id == RackCommand::Help)
        HitTestHelp();
    else if (id - kModuleIdBases.buttons < kModuleButtonCount)
        std::ranges::for_each(Modules(), [id](IAudioFXModule* module) { module->OnCommand(id); });
    else
        return CBitmapDialog::OnClicked(id);
    return true;
}

// Sees a key before the focused control does; true means it is not dispatched. F1 counts as used
// only when HitTestHelp found something to ask.
bool CAudioFXRack::PreTranslateMessage(MSG* message)
{
    if (message->message == WM_KEYDOWN && message->wParam == VK_F1)
        return HitTestHelp();
    return (message->message == WM_KEYDOWN && OnKeyDown(message->wParam)) ||
           CBitmapDialog::PreTranslateMessage(message);
}

/// True when the key is used up.
bool CAudioFXRack::OnKeyDown(WPARAM key)
{
    IAudioFXModule* timeProcessor = GetModule(kTimeProcessorModule);
    switch (key)
    {
    case VK_SPACE:
        // The key is used up even without a host, so that space does not press a focused button.
        if (m_host)
            m_host->HandleSpaceKey(0);
        return true;
    case VK_RETURN:
        // Using the key up here keeps Return from reaching the dialog as a press of its default
        // button.
        for (IAudioFXModule* module : ModulesOf(kKindsWithFields))
            module->ApplyEditText(EditFields::Focused, 0);
        return true;
    case VK_TAB:
        // Stops at the first module that moves the focus. If none does, the dialog applies its own
        // Tab handling.
        return std::ranges::any_of(ModulesOf(kTabKinds), [focus = GetFocus()](IAudioFXModule* module) {
            return module->FocusNextEdit(focus);
        });
    case VK_ADD:
    case VK_SUBTRACT:
        // The plus and minus of the number pad step the value by one. Without a time processor
        // they are left alone and still reach an edit field as characters.
        if (timeProcessor)
            timeProcessor->NudgeValue(key == VK_ADD ? 1.0f : -1.0f);
        return timeProcessor != nullptr;
    default:
        return false;
    }
}

void CAudioFXRack::OnTimer(UINT_PTR id)
{
    // The rack keeps its own timer to itself; other ids are offered to the modules until one
    // claims them.
    if (id == kIdleTimer)
    {
        if (HostAllowsIdle())
            IdleModules();
        return;
    }
    for (IAudioFXModule* module : Modules())
    {
        if (module->OnTimer(static_cast<UINT>(id)))
            return;
    }
}

/// Null leaves the control to the dialog.
HBRUSH CAudioFXRack::OnCtlColor(bool isEdit, HWND control, HDC dc)
{
    for (IAudioFXModule* module : isEdit ? ModulesOf(kEditColourKinds) : ModulesOf(kStaticColourKinds))
    {
        // A module that knows the control has set the colours in the device context, and the brush
        // made for its kind goes with them.
        if (module->OnCtlColor(control, dc))
            return m_brushOfKind[module->GetModuleID()];
    }
    if (!isEdit)
        return nullptr;

    SetTextColor(dc, kTextColour);
    SetBkColor(dc, kBackgroundColour);
    SetBkMode(dc, TRANSPARENT);
    return m_defaultBrush;
}

/// Asks for help on the module under the cursor; over the rack's own strip, on the last one.
bool CAudioFXRack::HitTestHelp()
{
    CPoint cursor;
    GetCursorPos(&cursor);
    // HitTest and the border both work in client coordinates.
    const CPoint point = ScreenToClient(cursor);
    if (std::ranges::any_of(Modules(),
                            [point](IAudioFXModule* module) { return module->HitTest(point.x, point.y, false); }))
        return true;
    // The check for an empty rack protects the back() below.
    if (!m_border.Contains(point) || Modules().empty())
        return false;

    Modules().back()->HitTest(point.x, point.y, true);
    return true;
}

/// Makes the switch show whether any module is on; true when that changed it.
bool CAudioFXRack::SyncPowerSwitch(bool refresh, IAudioFXModule* changed)
{
    // True of the other layout, where the switch is never created, and of the time before
    // CreateButtons.
    if (!m_powerSwitch.Handle())
        return false;

    const bool wasPressed = m_powerSwitch.IsPressed();
    const auto isOn = [refresh](IAudioFXModule* module) { return module->GetOnState(refresh) == 1; };
    // Counting visits each module, where a search would stop at the first that is on and leave the
    // rest without their refresh.
    m_powerSwitch.SetState(std::ranges::count_if(Modules(), isOn) > 0);
    if (m_powerSwitch.IsPressed() == wasPressed)
        return false;

    // With null the switch merely follows the modules; none of them is changed.
    if (changed)
    {
        // A module that switches the rack on does not bring the others along.
        for (IAudioFXModule* module : Modules())
        {
            // With the rack off and modules A, B and C in it, switching B on presses the switch. A
            // and C are set to 0 here, so ApplyPowerSwitch then finds only B on.
            if (module != changed && m_powerSwitch.IsPressed())
                module->SetOnState(0);
        }
        ApplyPowerSwitch();
    }
    return true;
}

/// Switching off notes which modules were on; switching on brings those back.
void CAudioFXRack::ApplyPowerSwitch()
{
    const bool on = m_powerSwitch.GetState() != 0;
    for (IAudioFXModule* module : Modules())
    {
        // Has to be read before SetOn below changes it. Switching off asks for a refreshed state,
        // switching on for the one held.
        const bool wasOn = module->GetOnState(!on) == 1;
        // A WM_FXMODULE_STATE_CHANGED arriving in this loop would run SyncPowerSwitch and start
        // the loop again with half the modules switched.
        module->SetNotifySuppressed(true);
        module->SetOn(on && wasOn, true);
        module->UpdateState();
        module->SetNotifySuppressed(false);
    }
    m_presetLabel.SetText(on ? m_presetName : "");
}

// The result follows the order of the kinds given, not of the rack, and leaves out kinds the rack
// does not hold, so callers need no null check.
std::vector<IAudioFXModule*> CAudioFXRack::ModulesOf(std::span<const TModuleID> kinds) const
{
    std::vector<IAudioFXModule*> modules;
    for (const TModuleID kind : kinds)
    {
        if (IAudioFXModule* module = GetModule(kind))
            modules.push_back(module);
    }
    return modules;
}
