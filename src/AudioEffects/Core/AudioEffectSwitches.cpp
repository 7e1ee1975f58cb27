// On, off and bypass, and the play steps that follow a switch.

#include "AudioEffects/Core/AudioEffect.h"

#include <TempoPitch/HostServices.h>

/// Switching off and bypassing work alike, each with bits of its own.
struct CAudioEffect::TSwitchKind
{
    uint32_t bit;
    // The value that `bit` had before an automatic change. It counts only while `isSavedBit` is
    // set.
    uint32_t savedValueBit;
    uint32_t isSavedBit;
    // Without this effect flag an automatic change saves nothing and a restore does nothing.
    uint32_t restoreFlag;
    int lockOperation;
    // Whether a change of `bit` itself is passed to `OnParameterChanged`. The two saved bits
    // notify in either case.
    bool notifies;

    static const TSwitchKind kOff;
    static const TSwitchKind kBypass;

    bool CanRestore(IAudioEffect& effect) const
    {
        return effect.TestEffectFlags(restoreFlag) && effect.HasSwitchBits(isSavedBit);
    }
};

const CAudioEffect::TSwitchKind CAudioEffect::TSwitchKind::kOff{
    Switch::Off, Switch::WasOff, Switch::OffSaved, EffectFlag::RestoresEnabled, LockOperation::SetEnabled, true};
const CAudioEffect::TSwitchKind CAudioEffect::TSwitchKind::kBypass{
    Switch::Bypassed,           Switch::WasBypassed,        Switch::BypassSaved,
    EffectFlag::RestoresBypass, LockOperation::SetBypassed, false};

namespace
{
constexpr float kLevelMaximum = 240.0f;

bool IsLevelIndex(int index)
{
    return index == 0 || index == 1;
}
} // namespace

// The mask stores off rather than on, hence the negation. True means that the effect ended up as
// asked, which `AlwaysOn` prevents for off.
bool CAudioEffect::SetEnabled(bool on, bool, bool automatic)
{
    return SetSwitch(TSwitchKind::kOff, !on, automatic);
}

bool CAudioEffect::SetBypassed(bool bypass, bool, bool automatic)
{
    return SetSwitch(TSwitchKind::kBypass, bypass, automatic);
}

bool CAudioEffect::RestoreEnabled()
{
    // `RemoveSwitchBits` answers the mask as it stands after the removal, and `WasOff` is still in
    // it. Since `OffSaved` goes first, a second restore changes nothing.
    if (TSwitchKind::kOff.CanRestore(*this))
        SetEnabled(!(RemoveSwitchBits(Switch::OffSaved, true) & Switch::WasOff));
    return IsEnabled();
}

bool CAudioEffect::RestoreBypassed()
{
    if (TSwitchKind::kBypass.CanRestore(*this))
        SetBypassed(RemoveSwitchBits(Switch::BypassSaved, true) & Switch::WasBypassed);
    return IsBypassed();
}

bool CAudioEffect::IsEnabled(bool)
{
    return !(m_switchMask & Switch::Off);
}

bool CAudioEffect::IsBypassed(bool)
{
    return m_switchMask & Switch::Bypassed;
}

// Bypass plays no part here: a bypassed effect still answers true unless it is also off or in an
// exclusive section.
bool CAudioEffect::CanProcess()
{
    return !(m_switchMask & Switch::Off) && !HasState(StateFlag::Exclusive);
}

bool CAudioEffect::SetSwitch(const TSwitchKind& kind, bool set, bool automatic)
{
    const auto change = [this](uint32_t bits, bool add, bool notify) {
        return add ? AddSwitchBits(bits, notify) : RemoveSwitchBits(bits, notify);
    };

    const CEffectLockGuard lock(*this, kind.lockOperation);
    // The old value must be saved before `bit` changes below. An effect that is on and is switched
    // off automatically gets `OffSaved` without `WasOff`, so `RestoreEnabled` switches it on
    // again.
    if (automatic && TestEffectFlags(kind.restoreFlag))
    {
        AddSwitchBits(kind.isSavedBit, true);
        change(kind.savedValueBit, HasSwitchBits(kind.bit), true);
    }

    const uint32_t mask = change(kind.bit, set, kind.notifies);
    SetStateFlags(StateFlag::Changed);
    // Judged by the mask that was really stored: `SetSwitchMask` may strip a forbidden bit, and
    // `FollowSwitch` may return before it stores anything.
    return ((mask & kind.bit) != 0) == set;
}

uint32_t CAudioEffect::AddSwitchBits(uint32_t bits, bool notify)
{
    return SetSwitchMask(m_switchMask | bits, notify);
}

uint32_t CAudioEffect::RemoveSwitchBits(uint32_t bits, bool notify)
{
    return SetSwitchMask(m_switchMask & ~bits, notify);
}

uint32_t CAudioEffect::SetSwitchMask(uint32_t requested, bool notify)
{
    // Bits that the effect forbids are stripped from the request. Under `NoBypass`, a request that
    // only adds `Bypassed` therefore ends as no change and raises no event.
    const uint32_t forbidden = (TestEffectFlags(EffectFlag::NoBypass) ? Switch::Bypassed : 0) |
                               (TestEffectFlags(EffectFlag::AlwaysOn) ? Switch::Off : 0);
    const uint32_t mask = requested & ~forbidden;
    const uint32_t before = m_switchMask;
    const uint32_t changed = before ^ mask;

    // An effect that began bypassed has yet to find out its latency.
    const bool leavesBypass = (changed & before & Switch::Bypassed) && m_latency.bytes == kUnknownLatency;
    {
        const CEffectLockGuard lock(*this, LockOperation::SetSwitchMask);
        if ((changed & Switch::Off) || leavesBypass)
            FollowSwitch(mask, leavesBypass);
        else
            m_switchMask = mask;
    }

    // Compares with the stored mask, not the wanted one, because switching on leaves the mask as
    // it was when there is no worker. The host still gets the mask as it was requested.
    if (const uint32_t switched = (before ^ m_switchMask) & (Switch::Bypassed | Switch::Off))
    {
        if (auto* events = GetHostService<IHostEffectEvents>(m_host))
            events->OnSwitchMaskChanged(this, requested, switched);
    }
    if (notify && changed != 0)
        OnParameterChanged(kAllParameters);
    return m_switchMask;
}

void CAudioEffect::FollowSwitch(uint32_t mask, bool leavesBypass)
{
    const bool off = mask & Switch::Off;
    // Off is stored before the stop step, which runs only once the worker can no longer process.
    // On is stored last, after the start steps.
    if (off)
        m_switchMask = mask;

    const CEffectRef worker(GetEffect(/*addRef*/ true));
    if (!worker)
        return;

    // A stop that the next block makes needs no claim of the stream here, which would keep the path that holds the
    // effect from seeing what it holds.
    CAudioEffect* own = From(worker.get());
    if (off && own && own->LeavesStopToNextBlock())
        return;

    // While a block is being calculated the steps are left to the next one, which catches up on them.
    const CStreamClaim claim = own ? own->ClaimStream(0) : CStreamClaim();
    // When the worker is no `CAudioEffect` there is no stream to claim, so its steps run at once.
    const bool idle = claim || !own;

    if (off)
    {
        // A stop is due only after a local start that was carried out, and not while the worker
        // can still process.
        if (idle && worker->CheckStateFlag(StateFlag::LocalStartDone) && !worker->CanProcess())
            worker->OnLocalPlayStop();
        return;
    }

    CatchUpOnPlay(*worker, leavesBypass, idle);
    m_switchMask = mask;
    ClearStateFlags(StateFlag::NeverEnabled);
}

void CAudioEffect::CatchUpOnPlay(IAudioEffect& worker, bool leavesBypass, bool idle)
{
    if (worker.CheckStateFlag(StateFlag::GlobalPlaying))
    {
        if (idle)
            worker.OnGlobalPlayStart();
        // The latency is refreshed even when the start step was left to the next block.
        worker.UpdateLatency(/*force*/ true);
    }

    // `IsBypassed` still reads the old mask here, as `FollowSwitch` stores the new one afterwards.
    // `leavesBypass` therefore has to speak for an effect that is just leaving its bypass.
    const bool joinsStream = worker.CheckStateFlag(StateFlag::LocalPlaying) &&
                             !worker.CheckStateFlag(StateFlag::LocalStartDone) && (leavesBypass || !IsBypassed()) &&
                             IsActive();
    SwitchOn(1);
    if (!joinsStream)
        return;

    if (idle)
        worker.OnLocalPlayStart();
    // Set whether or not the start step ran, as the effect joins a stream that is already playing.
    worker.SetStateFlags(StateFlag::RestartPending | StateFlag::RestartMidStream);
}

int* CAudioEffect::SetLevel(int, float)
{
    // The cell belongs to the effect and goes back to -1 with each call, so a value written
    // through the pointer does not outlast the next one.
    m_levelCell = -1;
    return &m_levelCell;
}

// No effect measures a level, so both stay at the bottom of their range.
float CAudioEffect::GetLevel(int index)
{
    return IsLevelIndex(index) ? 0.0f : -1.0f;
}

// Each output may be null. For a valid index, false means that all three were. The middle is 240 /
// 2 = 120.
bool CAudioEffect::GetLevelRange(int index, float* minimum, float* maximum, float* middle)
{
    if (!IsLevelIndex(index))
        return false;

    if (minimum)
        *minimum = 0.0f;
    if (maximum)
        *maximum = kLevelMaximum;
    if (middle)
        *middle = kLevelMaximum / 2;
    return minimum || maximum || middle;
}
