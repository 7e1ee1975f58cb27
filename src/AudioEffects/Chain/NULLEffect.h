#pragma once

#include "AudioEffects/Core/AudioEffect.h"

/// Holds the place of an effect that is missing. It is switched off and has no processing of its own.
class CNULLEffect : public CAudioEffect
{
public:
    CNULLEffect() : CAudioEffect(Switch::Off, EffectFlag::CalcAsynch | EffectFlag::CalcInPlace, nullptr) { Reset(); }

    TEffectID AE_CALL GetEffectID(int = 0) override { return EffectId::Placeholder; }
};
