#include "AudioEffects/Chain/AudioEffChain.h"
#include "Base/EffectIds.h"

namespace
{
using TMembers = std::vector<IAudioEffect*>;

auto FindEntry(std::span<const TEffectID> table, TEffectID id)
{
    return std::ranges::find_if(table, [id](TEffectID entry) { return EffectIdMatches(id, entry); });
}

/// Whether each member has an entry of its own, behind that of the member before it.
bool IsInOrder(const TMembers& members, std::span<const TEffectID> table)
{
    for (IAudioEffect* member : members)
    {
        const auto entry = FindEntry(table, member->GetEffectID());
        if (entry == table.end())
            return false;
        table = {entry + 1, table.end()};
    }
    return true;
}

/// Takes the first match of each entry out of `members`.
TMembers TakeInOrder(TMembers& members, std::span<const TEffectID> table)
{
    TMembers ordered;
    for (const TEffectID entry : table)
    {
        const auto matches = [entry](IAudioEffect* member) { return EffectIdMatches(member->GetEffectID(), entry); };
        if (const auto match = std::ranges::find_if(members, matches); match != members.end())
        {
            ordered.push_back(*match);
            members.erase(match);
        }
    }
    return ordered;
}
} // namespace

int CAudioEffChain::SetOrderTable(const TEffectID* ids, int count)
{
    const std::scoped_lock lock(m_orderLock);
    m_orderTable.clear();
    if (!ids || count < 1)
        return AE_ERR_BAD_VALUE;

    try
    {
        m_orderTable.assign(ids, ids + count);
    }
    catch (const std::exception&)
    {
        return AE_ERR_MISSING;
    }
    return AE_OK;
}

int CAudioEffChain::GetOrderTable(TEffectID* ids, int size)
{
    const std::scoped_lock lock(m_orderLock);
    const int count = static_cast<int>(m_orderTable.size());
    if (ids)
        std::copy_n(m_orderTable.begin(), std::clamp(size, 0, count), ids);
    return count;
}

int CAudioEffChain::FindOrderIndex(TEffectID id) const
{
    const std::scoped_lock lock(m_orderLock);
    const std::span<const TEffectID> table = m_orderTable;
    const auto entry = FindEntry(table, id);
    return entry == table.end() ? -1 : static_cast<int>(entry - table.begin());
}

int CAudioEffChain::ApplyOrderTable(IAudioEffect* restChain, bool moveRest)
{
    const std::vector<TEffectID> table = CopyOrderTable();
    if (table.empty())
        return AE_ERR_BAD_VALUE;
    if (IsInOrder(ListMembers(), table))
        return AE_OK;

    const CEdit edit(*this, LockOperation::Unnamed);
    edit.WindDown();
    TMembers rest = ListMembers();
    for (IAudioEffect* member : rest)
        RemoveEffect(member, false);

    TMembers ordered = TakeInOrder(rest, table);
    for (IAudioEffect* member : rest)
    {
        if (!moveRest)
            ordered.push_back(member);
        else if (restChain && restChain->GetEffectType() == EffectType::Chain)
            restChain->AddEffect(member);
        else
            member->Release();
    }

    // They were members a moment ago, so none of them may be refused.
    for (IAudioEffect* member : ordered)
    {
        if (member->GetEffectType() != EffectType::Virtual)
            StartMember(*member, {nullptr, true}, nullptr);
        m_members.AddTail(member);
    }
    m_members.GetFirst();
    return AE_CHANGED;
}

std::vector<TEffectID> CAudioEffChain::CopyOrderTable() const
{
    const std::scoped_lock lock(m_orderLock);
    return m_orderTable;
}
