/*
 * Finds a chain's members by position or ID, and creates a missing one when its ID stands in the
 * chain's order table. `FindEffect` starts at the first member, and `FindNextEffect` goes on from
 * the member list's cursor, so the second continues what the first began. Both let `BeginSearch`
 * settle the flags before they compare members. When the members run out, `CreateListedMember` may
 * insert a new one where the order table wants it and leave the cursor there.
 */
#include "AudioEffects/Chain/AudioEffChain.h"
#include "Base/EffectIds.h"

namespace
{
/// Threads to which the host gives no slot share one cursor, so they take turns.
class CSearchLock
{
public:
    CSearchLock(CAudioEffect& chain, int operation)
    {
        // A negative slot means that the thread has none. Other threads search without taking this
        // lock.
        if (chain.HostGetThreadSlot() < 0)
            m_lock.emplace(chain, operation);
    }

private:
    std::optional<CEffectLockGuard> m_lock;
};

IAudioEffect* Filter(IAudioEffect* candidate, uint32_t flags)
{
    if (!candidate)
        return nullptr;

    // A hidden member is passed over unless the caller asks for internal ones and this one is
    // internal as well.
    if ((flags & FindFlag::SkipHidden) && candidate->TestEffectFlags(EffectFlag::Hidden) &&
        !((flags & FindFlag::IncludeInternal) && candidate->TestEffectFlags(EffectFlag::Internal)))
        return nullptr;
    return !(flags & FindFlag::CanProcess) || candidate->CanProcess() ? candidate : nullptr;
}

bool IsWrapperToEnter(IAudioEffect& member, uint32_t flags)
{
    return (flags & FindFlag::InsideWrappers) && member.GetEffectType() == EffectType::Wrapper;
}

/// The member itself, an effect inside it, or null.
IAudioEffect* Match(IAudioEffect& member, TEffectID id, uint32_t flags, bool enterWrapper)
{
    // Without an ID the member matches as it is, and the filter for hidden or idle members does
    // not apply.
    if (id == EffectId::None)
        return &member;
    // A search by category compares the member's own ID and does not look inside it.
    if (flags & FindFlag::ByCategory)
        return EffectIdMatches(member.GetEffectID(), id) ? Filter(&member, flags) : nullptr;
    // For an exact ID the member answers for itself if it carries that ID. If it does not, or if
    // it is a wrapper to enter, its own `FindEffect` decides.
    return Filter(member.GetEffectID() == id && !enterWrapper ? &member : member.FindEffect(id, flags), flags);
}

/// Whether a search that stopped at the member goes on inside it.
bool ResumesInside(IAudioEffect& member, TEffectID id, uint32_t flags)
{
    const EffectType type = member.GetEffectType();
    const bool nests =
        type == EffectType::Chain || type == EffectType::CompoundChain || IsWrapperToEnter(member, flags);
    return nests && id != EffectId::None && id != EffectId::Chain;
}
} // namespace

int CAudioEffChain::GetEffectCount()
{
    const CEffectLockGuard lock(*this, LockOperation::Unnamed);
    return m_members.GetCount();
}

IAudioEffect* CAudioEffChain::GetEffectAt(int index)
{
    const CEffectLockGuard lock(*this, LockOperation::GetMemberAt);
    // The position counts up from 0 as the members are visited, so a negative index, or one past
    // the end, matches nothing.
    return m_members.FindIf([index, position = 0](IAudioEffect*) mutable { return position++ == index; });
}

IAudioEffect* CAudioEffChain::FindEffect(TEffectID id, uint32_t flags)
{
    const CSearchLock lock(*this, LockOperation::FindMember);
    // This may add `ByCategory` to `flags`, so it has to come before the members are compared.
    const int orderIndex = BeginSearch(id, flags);
    for (IAudioEffect* member = m_members.GetFirst(); member; member = m_members.GetNext())
    {
        if (IAudioEffect* match = Match(*member, id, flags, IsWrapperToEnter(*member, flags)))
            return match;
    }
    return orderIndex < 0 ? nullptr : CreateListedMember(id, orderIndex, flags);
}

IAudioEffect* CAudioEffChain::FindNextEffect(TEffectID id, uint32_t flags)
{
    const CSearchLock lock(*this, LockOperation::FindNextMember);
    const int orderIndex = BeginSearch(id, flags);

    IAudioEffect* current = m_members.GetCurrent();
    const bool resumes = current && ResumesInside(*current, id, flags);
    if (resumes && !(flags & FindFlag::ByCategory))
    {
        // The member at which the last search stopped may hold further matches, so it is asked
        // before the cursor moves on.
        if (IAudioEffect* match = Filter(current->FindNextEffect(id, flags), flags))
            return match;
    }

    IAudioEffect* member = m_members.GetNext();
    IAudioEffect* first = resumes ? current : member;
    // A member may be created only while the search has not passed its place. With an order index
    // of 3, a start at a member of index 2 or at an unlisted one (-1) allows it, and a start at
    // index 5 does not.
    const bool mayCreate = orderIndex >= 0 && (!first || FindOrderIndex(first->GetEffectID()) <= orderIndex);
    for (; member; member = m_members.GetNext())
    {
        if (IAudioEffect* match = Match(*member, id, flags, false))
            return match;
    }

    const auto hasId = [id](IAudioEffect* other) { return EffectIdMatches(other->GetEffectID(), id); };
    // The whole list is checked, including members before the cursor. Without that, repeated calls
    // would add a second member of the same ID.
    return mayCreate && !m_members.FindIf(hasId) ? CreateListedMember(id, orderIndex, flags) : nullptr;
}

// Answers the ID's place in the order table, or -1 when the search is not to create it.
int CAudioEffChain::BeginSearch(TEffectID id, uint32_t& flags) const
{
    if (id == EffectId::None || (flags & (FindFlag::CanProcess | FindFlag::ExistingOnly)))
        return -1;

    const int orderIndex = FindOrderIndex(id);
    // IDs in the order table are compared by category from here on, which the caller sees through
    // the reference.
    if (orderIndex >= 0)
        flags |= FindFlag::ByCategory;
    return orderIndex;
}

IAudioEffect* CAudioEffChain::CreateListedMember(TEffectID id, int orderIndex, uint32_t flags)
{
    CEffectRef created(CreateMember(id));
    if (!created || ((flags & FindFlag::SkipHidden) && created->TestEffectFlags(EffectFlag::Hidden)))
        return nullptr;

    // Unlisted members have the index -1. They are never later than the new one, and `isEarlier`
    // excludes them explicitly.
    const auto isLater = [&](IAudioEffect* member) { return FindOrderIndex(member->GetEffectID()) > orderIndex; };
    const auto isEarlier = [&](IAudioEffect* member) {
        const int index = FindOrderIndex(member->GetEffectID());
        return index >= 0 && index < orderIndex;
    };

    // With members of order index 1 and 4, a new one of index 2 gets the member of index 4 as its
    // successor. A new one of index 5 has no successor, and the third argument of `InsertEffect`
    // becomes true because an earlier member exists.
    IAudioEffect* successor = m_members.FindIf(isLater);
    IAudioEffect* effect = created.release();
    if (InsertEffect(effect, successor, !successor && m_members.FindIf(isEarlier), nullptr, false) < 0)
        return nullptr;

    // The search goes on from the new member.
    IAudioEffect* member = m_members.GetFirst();
    while (member && member != effect)
        member = m_members.GetNext();
    return effect;
}
