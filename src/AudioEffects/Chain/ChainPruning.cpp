#include "AudioEffects/Chain/AudioEffChain.h"
#include "AudioEffects/Core/EffectFactory.h"
#include "Base/EffectIds.h"

namespace
{
bool CanBeCreatedAgain(IAudioEffect& effect)
{
    TAudioFormat format = *effect.GetFormat();
    return CEffectRef(CreateAudioEffect(effect.GetEffectID(), &format, 0, nullptr)) != nullptr;
}

/// A nested chain that is not listed itself is pruned, and stays when something is left of it.
bool SurvivesPruning(IAudioEffect& member, std::span<const TEffectID> ids)
{
    const TEffectID id = member.GetEffectID();
    const bool listed = std::ranges::find(ids, id) != ids.end();
    switch (member.GetEffectType())
    {
    case EffectType::Plain:
        return CanBeCreatedAgain(member) &&
               std::ranges::any_of(ids, [id](TEffectID entry) { return EffectIdMatches(id, entry); });
    case EffectType::Chain:
        if (listed)
            return true;
        if (member.GetOrderTable(nullptr, 0) != 0)
            member.PruneEffects(nullptr, 0);
        else
            member.PruneEffects(ids.data(), static_cast<int>(ids.size()));
        return member.GetEffectCount() != 0;
    case EffectType::CompoundChain:
        return listed;
    default:
        return false;
    }
}

/// Switched off and untouched since its reset. Asking clears the flags that were asked about.
bool IsIdle(IAudioEffect& effect)
{
    return !effect.IsEnabled(false) && effect.WasReset(true) && !effect.WasChanged(true, true);
}

bool AreAllPartsIdle(IAudioEffect& compound)
{
    bool idle = true;
    ForEachMatch(compound, EffectId::Any, FindFlag::ExistingOnly,
                 [&](IAudioEffect& part) { idle = idle && IsIdle(part); });
    return idle;
}

bool IsInactive(IAudioEffect& member, bool convertersOnly)
{
    const TEffectID id = member.GetEffectID();
    switch (member.GetEffectType())
    {
    case EffectType::Plain:
        return (!convertersOnly || id == EffectId::ShortToFloat) && IsIdle(member);
    case EffectType::Chain:
        if (convertersOnly && id != EffectId::Container)
            return false;
        member.PruneInactiveEffects(convertersOnly);
        return member.GetEffectCount() == 0;
    case EffectType::CompoundChain:
        return !convertersOnly && AreAllPartsIdle(member);
    default:
        return false;
    }
}
} // namespace

int CAudioEffChain::PruneEffects(const TEffectID* ids, int count)
{
    const CEditSession session;
    const std::vector<TEffectID> wanted =
        ids && count != 0 ? std::vector(ids, ids + std::max(count, 0)) : CopyOrderTable();
    if (wanted.empty())
        return 0;

    std::vector<IAudioEffect*> leaving = ListMembers();
    std::erase_if(leaving, [&](IAudioEffect* member) { return SurvivesPruning(*member, wanted); });
    DiscardMembers(leaving);
    return static_cast<int>(leaving.size());
}

int CAudioEffChain::PruneInactiveEffects(bool convertersOnly)
{
    const CEditSession session;
    std::vector<IAudioEffect*> leaving = ListMembers();
    std::erase_if(leaving, [&](IAudioEffect* member) { return !IsInactive(*member, convertersOnly); });
    DiscardMembers(leaving);
    return GetEffectCount();
}
