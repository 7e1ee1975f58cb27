/*
 * Replaces a chain's members with copies of their counterparts in another chain, and reads single
 * entries of the order table. Counterparts are found by ID, or by category for a few
 * interchangeable kinds.
 */
#include "AudioEffects/Chain/AudioEffChain.h"

namespace
{
/// The first member of each of these ID categories is matched by its category, whatever its own ID.
constexpr TEffectID kInterchangeableCategories[] = {40, 21};

TEffectID SearchKey(IAudioEffect& chain, IAudioEffect& member)
{
    const CEffectIteration iteration(chain);
    for (const TEffectID category : kInterchangeableCategories)
    {
        // Comparing the pointers restricts this to the first match. A second member of the
        // category is searched for by its own ID.
        if (chain.FindEffect(category, FindFlag::ExistingOnly) == &member)
            return category;
    }
    return member.GetEffectID();
}
} // namespace

int CAudioEffChain::ReplaceMembersFromChain(IAudioEffect* source)
{
    if (!source || source->GetEffectType() != EffectType::Chain)
        return AE_ERR_FAILED;

    for (int index = 0; IAudioEffect* original = source->GetEffectAt(index); ++index)
    {
        IAudioEffect* member = FindEffect(SearchKey(*source, *original), FindFlag::ExistingOnly);
        CEffectRef copy(member ? original->Duplicate(DuplicateFlag::NewInstance) : nullptr);
        // The copy is given up only once the chain has accepted it. Otherwise `copy` still owns
        // it.
        if (ReplaceEffect(member, copy.get(), true, true))
            copy.release();
    }
    return AE_OK;
}

TEffectID CAudioEffChain::GetOrderEntry(int index) const
{
    const std::scoped_lock lock(m_orderLock);
    // An index outside the table gives the placeholder ID.
    return index >= 0 && index < std::ssize(m_orderTable) ? m_orderTable[index] : EffectId::Placeholder;
}
