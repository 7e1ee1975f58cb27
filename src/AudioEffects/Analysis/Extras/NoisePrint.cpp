/*
 * Keeps the effect only if its ID passes `IsCompoundPartA`.
 */
#include "AudioEffects/Analysis/Extras/NoisePrint.h"

#include "Base/EffectIds.h"

CAENoisePrint::CAENoisePrint(IAudioEffect* effect)
    : m_effect(effect && IsCompoundPartA(effect->GetEffectID()) ? effect : nullptr)
{
}
