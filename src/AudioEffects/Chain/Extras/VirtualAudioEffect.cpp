/*
 * Passes companion handling and locking on to the real effect, and answers null, false or an error
 * without one. What the real effect's companion calls answer goes through FindCounterpartIn, which
 * searches it for this effect's own ID.
 */
#include "AudioEffects/Chain/Extras/VirtualAudioEffect.h"

#include "AudioEffects/Core/EffectOperations.h"

CVirtualAudioEffect::CVirtualAudioEffect(IAudioEffect* real, uint32_t effectFlags, const TAudioFormat* format)
    : CAudioEffect(Switch::Off, effectFlags, format), m_real(real)
{
}

IAudioEffect* CVirtualAudioEffect::GetRealEffect()
{
    return CloneEffect(m_real, 0);
}

IAudioEffect* CVirtualAudioEffect::AddCompanion(IAudioEffect* chain, bool)
{
    // The caller's temporary flag is dropped: the real effect is told false either way.
    return m_real ? FindCounterpartIn(m_real->AddCompanion(chain, false)) : nullptr;
}

int CVirtualAudioEffect::RemoveCompanions(int reserved)
{
    return m_real ? m_real->RemoveCompanions(reserved) : AE_ERR_MISSING;
}

IAudioEffect* CVirtualAudioEffect::ReleaseCompanions(IAudioEffect**)
{
    const CEffectRef real(GetRealEffect());
    return real ? FindCounterpartIn(real->ReleaseCompanions(nullptr)) : nullptr;
}

bool CVirtualAudioEffect::Lock(int operation, bool wait)
{
    const CEffectRef real(GetRealEffect());
    return real && real->Lock(operation, wait);
}

bool CVirtualAudioEffect::Unlock(int operation)
{
    const CEffectRef real(GetRealEffect());
    // CAudioEffect::Unlock answers false even after it has released the lock, so false does not
    // prove that the real effect is missing.
    return real && real->Unlock(operation);
}

IAudioEffect* CVirtualAudioEffect::FindCounterpartIn(IAudioEffect* effect)
{
    return effect ? effect->FindEffect(GetEffectID(), FindFlag::ExistingOnly) : nullptr;
}
