// Substitutes: a copy takes an effect's place, for instance while settings are tried out, and can give it back.

#include "AudioEffects/Core/AudioEffect.h"
#include "AudioEffects/Core/EffectOperations.h"

namespace
{
/// Exchanges a member without counting that as a change of the chain's settings.
IAudioEffect* ExchangeMember(IAudioEffect& chain, IAudioEffect* member, IAudioEffect* replacement, bool release)
{
    IAudioEffect* result = chain.ReplaceEffect(member, replacement, release, /*defer*/ false);
    chain.WasChanged(/*clear*/ true, /*members*/ true);
    return result;
}
} // namespace

IAudioEffect* CAudioEffect::AddCompanion(IAudioEffect* chain, bool temporary)
{
    if (!chain || chain->GetEffectType() != EffectType::Chain)
        return nullptr;

    bool isMember = false;
    {
        const CEffectLockGuard lock(*chain, LockOperation::Unnamed);
        ForEachMatch(*chain, GetEffectID(), FindFlag::ExistingOnly, [&](auto& member) { isMember |= &member == this; });
    }
    return isMember ? InstallCompanion({.chain = chain, .temporary = temporary}) : nullptr;
}

IAudioEffect* CAudioEffect::AddCompanionRecord(IAudioEffect** place, bool temporary)
{
    return InstallCompanion({.place = place, .temporary = temporary});
}

IAudioEffect* CAudioEffect::InstallCompanion(const TCompanionRecord& record)
{
    CEffectRef instance(Duplicate(DuplicateFlag::NewInstance | DuplicateFlag::WhileCalculating));
    CAudioEffect* substitute = From(instance.get());
    if (!substitute)
        return nullptr;

    substitute->m_companion.reset(new (std::nothrow) TCompanionRecord(record));
    if (!substitute->m_companion)
        return nullptr;

    // The record's reference keeps this effect alive when its place lets go of it.
    substitute->m_companion->replaced = Duplicate(0);
    substitute->m_companion->chain = CloneEffect(record.chain, 0);

    if (record.chain)
    {
        if (!ExchangeMember(*record.chain, this, substitute, /*release*/ true))
            return nullptr;
        CloseDialog(record.chain);
    }
    else
    {
        ::ReplaceEffect(record.place, substitute, /*releaseOld*/ true);
    }
    return instance.release();
}

IAudioEffect* CAudioEffect::GetCompanionInstance(uint32_t flags)
{
    const CEffectLockGuard lock(*this, LockOperation::Unnamed);
    return m_companion ? CloneEffect(m_companion->replaced, flags) : nullptr;
}

IAudioEffect* CAudioEffect::GetReplacedEffect()
{
    return GetCompanionInstance(0);
}

int CAudioEffect::RemoveCompanions(int)
{
    std::unique_ptr<TCompanionRecord> record = TakeCompanionRecord(LockOperation::TakeCompanion);
    if (!record)
        return AE_ERR_MISSING;

    ReleaseCompanionRecord(std::move(record));
    return AE_OK;
}

IAudioEffect* CAudioEffect::ReleaseCompanions(IAudioEffect** place)
{
    std::unique_ptr<TCompanionRecord> record = TakeCompanionRecord(LockOperation::ReleaseCompanions);
    if (!record)
        return nullptr;

    IAudioEffect* const replaced = record->replaced->Duplicate(0);
    IAudioEffect* result = replaced;
    if (place && ::ReplaceEffect(place, replaced, /*releaseOld*/ false))
        GlobalPlayStop();
    else if (!place && record->chain)
        result = ExchangeMember(*record->chain, this, replaced, /*release*/ false);

    ReleaseCompanionRecord(std::move(record));
    if (result)
        Release();
    else
        replaced->Release();
    return result;
}

std::unique_ptr<TCompanionRecord> CAudioEffect::TakeCompanionRecord(int operation)
{
    const CEffectLockGuard lock(*this, operation);
    return std::move(m_companion);
}

// When the replaced effect was a substitute itself, this one stands in for that one's original from here on.
void CAudioEffect::ReleaseCompanionRecord(std::unique_ptr<TCompanionRecord> record)
{
    CAudioEffect* replaced = From(record->replaced);
    auto inherited = replaced ? replaced->TakeCompanionRecord(LockOperation::InheritCompanion) : nullptr;
    record->replaced->Release();
    if (record->chain)
        record->chain->Release();

    const CEffectLockGuard lock(*this, LockOperation::StoreCompanion);
    m_companion = std::move(inherited);
}
