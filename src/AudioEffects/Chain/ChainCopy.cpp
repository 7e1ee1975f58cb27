#include "AudioEffects/Chain/AudioEffChain.h"
#include "Base/EffectIds.h"

namespace
{
/// A reference to every effect in the chain and in the chains nested in it.
std::vector<CEffectRef> ListEffects(IAudioEffect& chain)
{
    std::vector<CEffectRef> effects;
    ForEachMatch(chain, EffectId::Any, FindFlag::ExistingOnly, [&](IAudioEffect& effect) {
        if (CEffectRef real = ReferenceRealEffect(&effect))
            effects.push_back(std::move(real));
    });
    return effects;
}

IAudioEffect* FindExisting(IAudioEffect& chain, TEffectID id)
{
    const CEffectIteration iteration(chain);
    return chain.FindEffect(id, FindFlag::ExistingOnly);
}

void CopyIntoPart(IAudioEffect& source, IAudioEffect* part)
{
    if (!part)
        return;

    for (int index = 0; index < part->GetParameterCount(); ++index)
        part->SetParameterValue(index, static_cast<float>(source.GetParameterValue(index)), false);
    part->SetSwitchMask(source.GetSwitchMask(), true);
}

/// Puts `effect` into the chain, in the place of one of `vacancies` when that has its ID. False when it was refused.
bool AddOrReplace(IAudioEffect& chain, IAudioEffect& effect, std::vector<IAudioEffect*>& vacancies)
{
    const TEffectID id = effect.GetEffectID();
    const auto hasId = [id](IAudioEffect* member) { return EffectIdMatches(member->GetEffectID(), id); };
    const auto vacancy = id == EffectId::Chain ? vacancies.end() : std::ranges::find_if(vacancies, hasId);
    if (vacancy != vacancies.end() && chain.ReplaceEffect(*vacancy, &effect, true, true))
    {
        vacancies.erase(vacancy);
        return true;
    }
    return chain.AddEffect(&effect) >= 0;
}

void PutInPlaceOf(IAudioEffect& chain, IAudioEffect& member, IAudioEffect& replacement)
{
    if (!chain.ReplaceEffect(&member, replacement.Duplicate(0), true, true))
        replacement.Release();
}
} // namespace

IAudioEffect* CAudioEffChain::Duplicate(uint32_t flags)
{
    if (!(flags & (DuplicateFlag::NewInstance | DuplicateFlag::CheckCompanions)))
        return CAudioEffect::Duplicate(flags);

    // A member that is calculating refuses to be copied, so no block may begin meanwhile.
    const CStreamClaim claim = flags & DuplicateFlag::WhileCalculating ? CStreamClaim() : ClaimStream();
    const CEffectLockGuard lock(*this, LockOperation::ChainDuplicate);
    IAudioEffect* instance = CAudioEffect::Duplicate(flags);
    if (instance && instance != this)
        CopyMembersTo(*instance, flags | DuplicateFlag::NewInstance);
    return instance;
}

void CAudioEffChain::CopyMembersTo(IAudioEffect& instance, uint32_t flags)
{
    // The members that the instance made for itself give way to the copies.
    std::vector<IAudioEffect*> vacancies;
    ForEachMember(instance, [&](IAudioEffect& member) { vacancies.push_back(&member); });

    for (IAudioEffect* member : m_members.Walk())
    {
        if (IsCompound())
        {
            CopyIntoPart(*member, instance.FindEffect(member->GetEffectID(), 0));
            continue;
        }

        IAudioEffect* copy = member->Duplicate(flags);
        if (copy && AddOrReplace(instance, *copy, vacancies) && (flags & DuplicateFlag::MarkMembersChanged))
            copy->SetStateFlags(StateFlag::Changed);
    }
}

// The new member list is put together in a copy of the source and then moved over.
int CAudioEffChain::CopyFrom(IAudioEffect* source, uint32_t flags)
{
    if (!source)
        return AE_ERR_NULL_ARGUMENT;
    if (source == this || source->GetEffectType() != EffectType::Chain)
        return AE_OK;
    if (flags & CopyFlag::Everything)
        flags &= ~CopyFlag::ChangedOnly;
    if (flags & CopyFlag::ParametersOnly)
    {
        CopyOwnParameters(*source);
        return AE_OK;
    }

    const CEffectRef copy(source->Duplicate(DuplicateFlag::NewInstance));
    if (!copy || copy->GetEffectType() != EffectType::Chain)
        return AE_ERR_MISSING;

    const CEdit edit(*this, LockOperation::CopyFrom);
    const bool wantsContainer = MergeCounterparts(*copy, flags);
    if (!(flags & CopyFlag::DropOwnMembers))
        KeepOwnMembers(*copy, *source);

    RemoveAllEffects(false);
    while (IAudioEffect* member = copy->GetEffectAt(0))
    {
        if (copy->RemoveEffect(member, false) < 0)
            break;

        if (wantsContainer || member->GetEffectID() != EffectId::Container)
            AddEffect(member);
        else
            member->Release();
    }
    return AE_OK;
}

void CAudioEffChain::CopyOwnParameters(IAudioEffect& source)
{
    const CEffectLockGuard lock(source, LockOperation::Unnamed);
    for (int index = 0; index < GetParameterCount(); ++index)
    {
        if (source.GetParameterRange(index, nullptr, nullptr, nullptr))
            SetParameterValue(index, static_cast<float>(source.GetParameterValue(index)), false);
    }
    OnParameterChanged(kAllParameters);
}

// Takes out of the copy what is not to be copied, or puts this chain's counterpart there.
// False when both members of a container were unwanted, so that the container is as well.
bool CAudioEffChain::MergeCounterparts(IAudioEffect& copy, uint32_t flags)
{
    int unwantedInContainer = 0;
    for (const CEffectRef& effect : ListEffects(copy))
    {
        const bool isTimeEffect = IsTempoOrResampleId(effect->GetEffectID());
        const bool excluded = isTimeEffect && (flags & CopyFlag::NoTimeEffects);
        const bool unchanged = (flags & CopyFlag::ChangedOnly) && !effect->WasChanged(false, true);

        IAudioEffect* counterpart = FindExisting(*this, effect->GetEffectID());
        if (!counterpart)
        {
            if ((flags & CopyFlag::NoNewMembers) || unchanged || excluded)
                unwantedInContainer += copy.RemoveEffect(effect.get(), true) == AE_ERR_NOT_MEMBER && isTimeEffect;
        }
        else if (effect->GetEffectType() != EffectType::CompoundChain)
        {
            if (unchanged || (excluded && (flags & CopyFlag::ChangedOnly)))
                PutInPlaceOf(copy, *effect, *counterpart);
        }
        else if (!(flags & CopyFlag::DropOwnMembers))
        {
            counterpart->CopyFrom(effect.get(), flags);
            PutInPlaceOf(copy, *effect, *counterpart);
        }
    }
    return unwantedInContainer < 2;
}

// Puts the effects that the copy lacks into it, each before the next one that both chains have.
void CAudioEffChain::KeepOwnMembers(IAudioEffect& copy, IAudioEffect& source)
{
    // What a substitute lacks although the effect it stands in for has it was removed on purpose.
    const CEffectRef replaced(WasChanged(false) ? source.GetReplacedEffect() : nullptr);

    const std::vector<CEffectRef> effects = ListEffects(*this);
    for (auto effect = effects.begin(); effect != effects.end(); ++effect)
    {
        const TEffectID id = (*effect)->GetEffectID();
        if (FindExisting(copy, id) || (replaced && FindExisting(*replaced, id)))
            continue;

        IAudioEffect* successor = nullptr;
        for (auto later = effect + 1; later != effects.end() && !successor; ++later)
            successor = FindExisting(copy, (*later)->GetEffectID());
        copy.InsertEffect((*effect)->Duplicate(0), successor, false, nullptr, false);
    }
}
