#include "AudioEffects/Chain/AudioEffChain.h"
#include "Base/EffectIds.h"

namespace
{
constexpr std::chrono::milliseconds kIdleWait(999);

bool IsTimeEffectOrConverter(TEffectID id)
{
    return id == EffectId::ShortToFloat || EffectIdMatches(id, EffectId::TimeCategory);
}

bool WaitUntilIdle(IAudioEffect& effect)
{
    if (!effect.CheckStateFlag(StateFlag::LocalPlaying))
        return true;

    return PollUntil([&effect] { return effect.GetBusyCount() <= 0; }, kIdleWait);
}

/// Another module's effect may free itself at its last release whether it is parked or not, so the chain keeps a
/// reference of its own to it while it is parked.
bool IsHeldWhileParked(IAudioEffect& member)
{
    return !CAudioEffect::From(&member);
}
} // namespace

int CAudioEffChain::RemoveEffect(IAudioEffect* effect, bool release)
{
    if (!effect)
        return AE_ERR_BAD_VALUE;

    const CEdit edit(*this, LockOperation::RemoveMember);
    if (!m_members.Remove(effect))
        return AE_ERR_NOT_MEMBER;

    if (release && effect->GetRefCount() == 1)
        Park(*effect);
    edit.LetGo(*effect);
    if (release)
        effect->Release();

    SetStateFlags(StateFlag::Changed);
    return AE_OK;
}

int CAudioEffChain::RemoveEffectsByID(const TEffectID* ids, int count, bool release)
{
    if (!ids)
        return AE_ERR_BAD_VALUE;

    const CEdit edit(*this, LockOperation::RemoveMember);
    const CEffectIteration iteration(*this);
    for (int i = 0; i < count; ++i)
        RemoveEffect(FindEffect(ids[i], FindFlag::ExistingOnly), release);
    return AE_OK;
}

int CAudioEffChain::RemoveAllEffects(bool keepTimeEffects)
{
    const CEdit edit(*this, LockOperation::RemoveAllMembers);
    edit.WindDown(/*global*/ true);

    for (IAudioEffect* member : m_members.Walk())
    {
        if (!keepTimeEffects || !IsTimeEffectOrConverter(member->GetEffectID()))
            RemoveEffect(member, true);
    }
    SetStateFlags(StateFlag::Changed);
    return AE_OK;
}

void CAudioEffChain::DiscardMembers(std::span<IAudioEffect* const> members)
{
    if (members.empty())
        return;

    const CEdit edit(*this, LockOperation::RemoveMember);
    for (IAudioEffect* member : members)
    {
        if (RemoveEffect(member, false) == AE_OK)
            member->Release();
    }
}

int CAudioEffChain::GetPendingDeleteCount()
{
    if (!m_members.CanSkipLock(CMRListBase::kCallingThread))
        return AE_ERR_FAILED;
    return static_cast<int>(m_members.GetParked().size());
}

int CAudioEffChain::ProcessDeferredDeletes()
{
    if (!m_members.CanSkipLock(m_members.GetThreadIndex()))
        return 0;

    const CStreamClaim claim = ClaimStream();
    if (!claim)
        return GetPendingDeleteCount();

    ReleaseLingering();
    int staying = 0;
    for (IAudioEffect* member : m_members.GetParked())
    {
        if (!m_members.TakeFromGraveyard(member))
            continue;

        if (!IsUnused(*member) || !WaitUntilIdle(*member) || !DeleteParked(*member))
        {
            m_members.MoveToGraveyard(member);
            ++staying;
        }
    }
    return staying;
}

void CAudioEffChain::ReleaseLingering()
{
    for (IAudioEffect* member : m_lingering.Walk())
    {
        m_lingering.Remove(member);
        member->Release();
    }
}

void CAudioEffChain::Park(IAudioEffect& member)
{
    member.SetStateFlags(StateFlag::Parked);
    if (IsHeldWhileParked(member))
        std::ignore = member.Duplicate(0);
    m_members.MoveToGraveyard(&member);
}

void CAudioEffChain::Unpark(IAudioEffect& effect)
{
    if (!m_members.TakeFromGraveyard(&effect))
        return;

    // A block that ran through it while it was parked closed it, and only a parked effect may be released closed.
    effect.ClearStateFlags(StateFlag::Parked);
    if (effect.GetState() == EffectState::Closed)
        effect.SetState(EffectState::Opened);
    if (IsHeldWhileParked(effect))
        effect.Release();
}

bool CAudioEffChain::IsUnused(IAudioEffect& member)
{
    return member.GetRefCount() <= (IsHeldWhileParked(member) ? 1 : 0);
}

// A forced release frees a parked member also when a block that ran through it while it was parked closed it. For one
// of another module, the reference that the chain kept is the last.
bool CAudioEffChain::DeleteParked(IAudioEffect& member)
{
    return member.Release(/*force*/ true) >= 0;
}
