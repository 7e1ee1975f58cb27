// Changes that must not overlap a calculation: applied inside the exclusive section, or queued.

#include "AudioEffects/Core/AudioEffect.h"

#include <bit>

namespace
{
constexpr std::chrono::milliseconds kExclusiveWait(999);
} // namespace

int CAudioEffect::AddPendingChanges(uint32_t maskA, uint32_t maskB)
{
    // Both masks travel as one 64-bit value, so that another thread cannot take one without the
    // other. The OR merges them with what is already waiting.
    const TChangeMasks changes{maskA, maskB};
    m_updates.pending |= std::bit_cast<uint64_t>(changes);
    return changes.Any() ? AE_QUEUED : AE_OK;
}

TChangeMasks CAudioEffect::TakePendingChanges(bool clear)
{
    // `exchange` reads and clears in one step. With a separate load and store, changes queued in
    // between would be lost.
    return std::bit_cast<TChangeMasks>(clear ? m_updates.pending.exchange(0) : m_updates.pending.load());
}

int CAudioEffect::ApplyPendingChanges()
{
    // Taken before `OnUpdate` runs, so changes queued during that call stay for the next round.
    const TChangeMasks changes = TakePendingChanges(true);
    if (!changes.Any())
        return AE_OK;

    const int status = OnUpdate(changes.a, changes.b);
    // A failed update goes back into the queue, merged with whatever has arrived since.
    if (status < 0)
        AddPendingChanges(changes.a, changes.b);
    return status == AE_REAPPLY_FORMAT ? RewindDataBuffers() : status;
}

int CAudioEffect::EnterExclusive(uint32_t& options)
{
    // A caller that already holds the section only raises the count, since waiting for itself
    // would be pointless.
    if (options & UpdateOption::HoldsExclusive)
    {
        ++m_updates.exclusiveCount;
        return AE_ALREADY_HELD;
    }

    // From inside this thread's own calculation the wait could only time out.
    if (const CStreamClaim stream(m_streamLock, std::try_to_lock); stream && m_calculating)
        return AE_ERR_EXCLUSIVE_TIMEOUT;

    // A block that begins from here on sees the busy count, and then the flag, and passes dry.
    ++m_updates.busyCount;
    // This caller accounts for 1 itself, so a higher count means that someone else is still busy.
    const bool alone = PollUntil([this] { return m_updates.busyCount == 1; }, kExclusiveWait);

    if (alone)
    {
        SetStateFlags(StateFlag::Exclusive);
        options |= UpdateOption::HoldsExclusive;
        ++m_updates.exclusiveCount;
    }
    // Lowered only after the flag is set, so that a new block sees at least one of the two. It is
    // lowered after a timeout as well, or later blocks would find the effect busy for good.
    --m_updates.busyCount;
    return alone ? AE_OK : AE_ERR_EXCLUSIVE_TIMEOUT;
}

int CAudioEffect::LeaveExclusive(uint32_t& options)
{
    // Only the last holder ends the section. A `RequestUpdate` between `BeginUpdate` and
    // `EndUpdate` takes the count from 1 to 2 and back to 1, and `EndUpdate` takes it to 0.
    if (--m_updates.exclusiveCount == 0)
    {
        ClearStateFlags(StateFlag::Exclusive);
        options &= ~UpdateOption::HoldsExclusive;
    }
    return AE_OK;
}

int CAudioEffect::BeginUpdate()
{
    uint32_t options = 0;
    const int status = EnterExclusive(options);
    // Counts only the updates that got the section, so that `EndUpdate` does not leave one that
    // was never entered.
    if (status >= 0)
        ++m_updates.openUpdates;
    SetStateFlags(StateFlag::Updating);
    return status;
}

int CAudioEffect::EndUpdate()
{
    ClearStateFlags(StateFlag::Updating);

    uint32_t options = UpdateOption::HoldsExclusive;
    // The count drops only while it is positive, so a surplus `EndUpdate` releases nothing. A
    // failed exchange reloads `open`, and the loop tests it again.
    for (int open = m_updates.openUpdates; open > 0;)
    {
        if (m_updates.openUpdates.compare_exchange_weak(open, open - 1))
            return LeaveExclusive(options);
    }
    return AE_OK;
}

int CAudioEffect::RequestUpdate(uint32_t maskA, uint32_t maskB)
{
    const TChangeMasks changes{maskA, maskB};
    if (!changes.Any())
        return AE_OK;
    if (OnValidate() < 0)
        return AE_ERR_NOT_READY;
    // `AE_OK` does not say that the changes were applied. `Update` and
    // `RequestConfigurationUpdate` queue them after any success other than `AE_QUEUED`.
    if (!HostTestThreadSlotB(m_format.threadSlot) && !(maskA & ConfigChange::AnyThread) && !CanUpdateNow(changes))
        return AE_OK;

    uint32_t options = UpdateOption::Now | (HasState(StateFlag::Exclusive) ? UpdateOption::HoldsExclusive : 0);
    const bool needsSection = !TestEffectFlags(EffectFlag::UpdatesWithoutExclusive);
    if (needsSection && EnterExclusive(options) < 0)
        return AE_OK;

    const int latencyBefore = GetLatency(/*update*/ false, /*raw*/ false);
    const int status = OnUpdateNow(changes, options);
    // Compared before the section is left, so that a needed restart is already marked when blocks
    // may run again.
    CheckLatencyAfterUpdate(latencyBefore);
    if (needsSection)
        LeaveExclusive(options);
    return status;
}

void CAudioEffect::CheckLatencyAfterUpdate(int framesBefore)
{
    if (!HasSwitchBits(Switch::TracksLatency) || HasState(StateFlag::RestartPending))
        return;

    TLatencyQuery query;
    BuildLatencyQuery(query);
    if (OnGetLatency(query) != framesBefore)
        SetStateFlags(StateFlag::RestartPending);
}

int CAudioEffect::Update(uint32_t mask)
{
    if (mask == 0)
        return AE_ERR_BAD_VALUE;
    if (GetEffectType() == EffectType::Virtual)
    {
        const CEffectRef real(GetRealEffect());
        return real ? real->Update(mask) : AE_OK;
    }

    const int status = RequestUpdate(0, mask);
    if (status < 0)
        return status;
    if (status != AE_QUEUED)
        AddPendingChanges(0, mask);
    // During local play the queued changes are left waiting; otherwise they are applied right
    // here.
    return HasState(StateFlag::LocalPlaying) ? status : ApplyPendingChanges();
}

int CAudioEffect::RequestConfigurationUpdate(uint32_t maskA)
{
    if (maskA == 0)
        return AE_ERR_BAD_VALUE;
    if (!HasState(StateFlag::Prepared))
        return AE_OK;

    const int status = RequestUpdate(maskA, 0);
    if (status < 0)
        return status;
    if (status != AE_QUEUED)
        AddPendingChangesA(maskA);
    // Applied at once only between the global and the local start. In other states they stay
    // queued.
    return HasState(StateFlag::GlobalPlaying) && !HasState(StateFlag::LocalPlaying) ? ApplyPendingChanges() : status;
}
