/*
 * Gives the rest of the program plain functions for opening, closing and querying the single rack,
 * which they find through CAudioFXRack::Current(). Opening while a rack exists closes that one
 * instead, so the same command works as a toggle. The queries build on one another, from the
 * window handle to the active state to modal or modeless, and the requests use them as guards.
 */
#include "Editor/Rack/RackInterface.h"

#include "DspDllSpecials/Messages.h"
#include "DspDllSpecials/Paths.h"
#include "Editor/DialogIds.h"

namespace
{
/// Null, after a message, when the skin images are missing.
std::unique_ptr<CAudioFXRack> MakeRack(const CMRList<TModuleID>& kinds, const TRackEffectRef* reference,
                                       IAudioEffect* effect)
{
    const TRackSkin skin{IDD_FX_RACK, GetBitmapsFolder(), "FXRack_off", "FXRack_on"};
    auto rack = std::make_unique<CAudioFXRack>(kinds, reference, effect, nullptr, skin);
    if (rack->IsValid())
        return rack;

    // The original effect is back in its slot while the message waits.
    rack.reset();
    ShowMessage("Unable to load FXRack bitmaps.", MB_OK);
    return nullptr;
}

IAudioFXModule* FindModule(TModuleID kind)
{
    const CAudioFXRack* rack = CAudioFXRack::Current();
    return rack ? rack->GetModule(kind) : nullptr;
}

void PrepareChainMember(IAudioEffect** holder, TEffectID id)
{
    // Covers a null holder, an empty one and an effect without such a member; in each case nothing
    // is prepared.
    IAudioEffect* member = holder && *holder ? (*holder)->FindEffect(id, FindFlag::SkipHidden) : nullptr;
    if (!member)
        return;

    // The host's record as a `TRackEffectRef` lays it out: it names the slot and no chain.
    constexpr uint32_t kUnknown = UINT32_MAX;
    const auto slot = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(holder));
    // The address goes in word 9, at byte 9 * 4 = 36, where TRackEffectRef has its slot. It fits
    // one 32-bit word because the size check on that struct only holds with 4-byte pointers.
    const THostSetup setup{{kUnknown, kUnknown, 0, kUnknown, 0, 0, 0, kUnknown, kUnknown, slot}, nullptr, 0};
    member->PrepareForHost(&setup);
}
} // namespace

int OpenFXRackModal(const CMRList<TModuleID>& kinds, const TRackEffectRef* reference, IAudioEffect* effect)
{
    if (CAudioFXRack::Current())
    {
        CloseFXRack();
        return kNoRackResult;
    }
    // The rack lives until this function returns, after DoModal has ended, and is then destroyed
    // here.
    const auto rack = MakeRack(kinds, reference, effect);
    return rack ? rack->DoModal() : IDCANCEL;
}

void OpenFXRackModeless(const CMRList<TModuleID>& kinds, const TRackEffectRef* reference, IAudioEffect* effect)
{
    // A failed Create leaves the rack with its unique_ptr, which deletes it; only a rack that has
    // its window is released from it.
    if (CAudioFXRack::Current())
    {
        CloseFXRack();
        return;
    }
    // Once it has a window, the rack goes with that.
    if (auto rack = MakeRack(kinds, reference, effect); rack && rack->Create())
        rack.release()->ShowWindow(SW_SHOW);
}

int OpenFXRackForModule(const TRackEffectRef* reference, IAudioEffect* effect, TModuleID kind, bool modal)
{
    CMRList<TModuleID> kinds;
    // The list is a local, so a modeless rack outlives it and must not hold on to a reference to
    // it.
    kinds.AddTail(&kind);
    if (modal)
        return OpenFXRackModal(kinds, reference, effect);
    OpenFXRackModeless(kinds, reference, effect);
    return kNoRackResult;
}

int OpenTimeProcessorRack(const TRackEffectRef* reference, IAudioEffect* effect, bool modal)
{
    return OpenFXRackForModule(reference, effect, kTimeProcessorModule, modal);
}

void CloseFXRack()
{
    // Sent rather than posted, so the rack has handled the request when this returns. A rack
    // without a window is left alone.
    if (const HWND window = GetFXRackWindow())
        SendMessageA(window, WM_CLOSE, 0, 0);
}

IAudioFXModule* GetFXRackModule(TModuleID kind)
{
    constexpr TModuleID kPrivateKinds[] = {2, kTimeProcessorModule, 6, 7, 8, 19};
    return std::ranges::count(kPrivateKinds, kind) ? nullptr : FindModule(kind);
}

CAudioFXRack* GetFXRackDialog()
{
    // A rack object exists before its window does; until then this answers null although Current()
    // does not.
    return GetFXRackWindow() ? CAudioFXRack::Current() : nullptr;
}

HWND GetFXRackWindow()
{
    // Current() may be null here.
    return SafeHandle(CAudioFXRack::Current());
}

bool IsFXRackActive()
{
    return CAudioFXRack::Current() && CAudioFXRack::Current()->IsActive();
}

bool IsFXRackModalActive()
{
    // The active check comes first because it also rules out a null Current().
    return IsFXRackActive() && CAudioFXRack::Current()->IsModal();
}

bool IsFXRackModelessActive()
{
    return IsFXRackActive() && !CAudioFXRack::Current()->IsModal();
}

void FXRackIdle()
{
    if (IsFXRackActive())
        CAudioFXRack::Current()->IdleModules();
}

void SetFXRackPower(bool on, int first, int second)
{
    if (IsFXRackActive())
        CAudioFXRack::Current()->SetRackPower(on, first, second);
}

void FXRackUpdateTempoControls()
{
    // Finding the module is not enough: under a modal or inactive rack the controls are left as
    // they are.
    if (IAudioFXModule* module = FindModule(kTimeProcessorModule); module && IsFXRackModelessActive())
        module->UpdateTempoControls();
}

void NudgeFXRackValue(float delta)
{
    // Needs only the module, not an active rack.
    if (IAudioFXModule* module = FindModule(kTimeProcessorModule))
        module->NudgeValue(delta);
}

void PrepareChainMemberA(IAudioEffect** holder)
{
    PrepareChainMember(holder, kChainMemberA);
}

void PrepareChainMemberB(IAudioEffect** holder)
{
    PrepareChainMember(holder, kChainMemberB);
}
