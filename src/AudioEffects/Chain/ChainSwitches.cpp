#include "AudioEffects/Chain/AudioEffChain.h"

namespace
{
/// Whether a member of our own, switched off or not as `off` was read once, holds data. One that has buffered input
/// must go on being calculated, or that input would be lost. So must one switched off whose local play has yet to stop,
/// or that a wind-down left holding what it read ahead: its next block hands that on with a fade from what it would
/// have played, where the chain's own dry pass would play the input from as far ahead as the member had read.
bool HoldsData(CAudioEffect& member, bool off)
{
    return member.HoldsInput() ||
           (off && (member.CheckStateFlag(StateFlag::LocalStartDone) || member.KeepsReadAheadForNextBlock()));
}

bool HoldsData(IAudioEffect& member)
{
    CAudioEffect* own = CAudioEffect::From(&member);
    return own ? HoldsData(*own, !member.IsEnabled(false)) : member.GetBufferedBytes(0) != 0;
}

/// Whether the chain calculates the member: it can process, or it holds data. The switch of a member of its own is read
/// once. Another thread may switch it on between two readings: found off where it could process and on where it would
/// hold data, it would seem to do neither, and the chain's dry pass would stop it from outside its block and play the
/// input from as far ahead as it had read.
bool RunsOrHoldsData(IAudioEffect& member)
{
    CAudioEffect* own = CAudioEffect::From(&member);
    const EffectType type = member.GetEffectType();
    if (!own || type == EffectType::Chain || type == EffectType::CompoundChain)
        return member.CanProcess() || HoldsData(member);

    const bool off = member.GetSwitchMask() & Switch::Off;
    return (!off && !member.CheckStateFlag(StateFlag::Exclusive)) || HoldsData(*own, off);
}
} // namespace

bool CAudioEffChain::SetEnabled(bool on, bool self, bool automatic)
{
    if (self && !on && IsEnabled(false) && HasState(StateFlag::LocalPlaying))
    {
        // The claim keeps a block from starting local play again before the switch is thrown.
        const CStreamClaim claim = ClaimStream();
        LocalPlayStop();
        CAudioEffect::SetEnabled(on, self, automatic);
        return true;
    }

    const CEffectLockGuard lock(*this, LockOperation::EnableMembers);
    if (!self)
        return !m_members.FindIf([&](IAudioEffect* member) { return !member->SetEnabled(on, false, automatic); });

    CAudioEffect::SetEnabled(on, self, automatic);
    return true;
}

bool CAudioEffChain::RestoreEnabled()
{
    if (HasSwitchBits(Switch::OffSaved))
        CAudioEffect::RestoreEnabled();

    const CEffectLockGuard lock(*this, LockOperation::RestoreMembersEnabled);
    for (IAudioEffect* member : m_members.Walk())
        member->RestoreEnabled();
    return IsEnabled(true);
}

bool CAudioEffChain::IsEnabled(bool members)
{
    return CAudioEffect::IsEnabled() &&
           (!members || m_members.FindIf([](IAudioEffect* member) { return member->IsEnabled(true); }));
}

bool CAudioEffChain::SetBypassed(bool bypass, bool self, bool automatic)
{
    if (self)
    {
        CAudioEffect::SetBypassed(bypass, self, automatic);
        return true;
    }

    const CEffectLockGuard lock(*this, LockOperation::BypassMembers);
    return !m_members.FindIf([&](IAudioEffect* member) { return !member->SetBypassed(bypass, false, automatic); });
}

bool CAudioEffChain::RestoreBypassed()
{
    if (HasSwitchBits(Switch::BypassSaved))
        CAudioEffect::RestoreBypassed();

    const CEffectLockGuard lock(*this, LockOperation::RestoreMembersBypassed);
    for (IAudioEffect* member : m_members.Walk())
    {
        if (member->GetSwitchMask() & Switch::BypassSaved)
            member->RestoreBypassed();
    }
    return IsBypassed(true);
}

bool CAudioEffChain::IsBypassed(bool members)
{
    if (CAudioEffect::IsBypassed() && !TestEffectFlags(EffectFlag::NoBypass))
        return true;

    const auto works = [this](IAudioEffect* member) { return Counts(*member) && !member->IsBypassed(true); };
    return members && m_members.GetCount() > 0 && !m_members.FindIf(works);
}

uint32_t CAudioEffChain::SetSwitchMask(uint32_t mask, bool notify)
{
    const CEffectLockGuard lock(*this, LockOperation::ChainSetSwitchMask);
    return CAudioEffect::SetSwitchMask(mask, notify);
}

int CAudioEffChain::SwitchOn(int flag)
{
    const CEffectLockGuard lock(*this, LockOperation::EnableMembers);
    for (IAudioEffect* member : m_members.Walk())
        member->SwitchOn(flag);
    return AE_OK;
}

bool CAudioEffChain::WasChanged(bool clear, bool members)
{
    bool changed = CAudioEffect::WasChanged(clear);
    if (!members)
        return changed;

    const CEffectLockGuard lock(*this, LockOperation::MembersChanged);
    for (IAudioEffect* member : m_members.Walk())
        changed |= member->WasChanged(clear, members);
    return changed;
}

bool CAudioEffChain::CanProcess()
{
    return CAudioEffect::CanProcess() &&
           m_members.FindIf([](IAudioEffect* member) { return RunsOrHoldsData(*member); });
}

bool CAudioEffChain::IsActive(uint32_t flags)
{
    return m_members.FindIf(
        [&](IAudioEffect* member) { return Counts(*member) && (member->IsActive(flags) || HoldsData(*member)); });
}

int CAudioEffChain::GetProcessingWeight()
{
    int weight = 0;
    for (IAudioEffect* member : m_members.Walk())
        weight += member->IsEnabled(true) ? member->GetProcessingWeight() : 0;
    return weight;
}

// The hidden parts of a compound effect have no say in whether it is bypassed or active.
bool CAudioEffChain::Counts(IAudioEffect& member)
{
    return !IsCompound() || !member.TestEffectFlags(EffectFlag::Hidden);
}
