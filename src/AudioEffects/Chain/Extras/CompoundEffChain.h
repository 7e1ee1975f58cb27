/*
 * Declares the base for effects built from parts, which overrides those chain methods that would
 * otherwise treat the parts as independent members. Some overrides answer for the whole compound,
 * and others skip the chain's version and use the single effect's.
 */
#pragma once

#include "AudioEffects/Chain/AudioEffChain.h"

/// The base of effects that consist of several parts and present themselves to the host as one. Its switches always
/// take the parts into account, but starting and stopping them is left to the subclass.
class CCompoundEffChain : public CAudioEffChain
{
public:
    CCompoundEffChain(TEffectID effectId, uint32_t switchMask, uint32_t effectFlags, const TAudioFormat* format);

    const char* AE_CALL GetEffectName() override { return "compound effect base class"; }
    TEffectID AE_CALL GetEffectID(int = 0) override { return EffectId::Placeholder; }
    EffectType AE_CALL GetEffectType() override { return EffectType::CompoundChain; }
    bool AE_CALL ChangeEffectID(TEffectID id) override;

    uint32_t AE_CALL Reset() override;
    // The argument is ignored, so even a caller that passes false gets an answer that includes the
    // parts.
    bool AE_CALL IsEnabled(bool = true) override { return CAudioEffChain::IsEnabled(true); }
    bool AE_CALL IsBypassed(bool = true) override { return CAudioEffChain::IsBypassed(true); }
    bool AE_CALL HasSwitchBits(uint32_t bits) override;
    int AE_CALL SetProperty(Property key, int value) override;
    // The chain would add up the weights of its members, but a compound reports its own.
    int AE_CALL GetProcessingWeight() override { return CAudioEffect::GetProcessingWeight(); }
    void AE_CALL GetDialogPosition(int* x, int* y) override;

    // The parts belong together, so pruning removes none of them and reports 0.
    int AE_CALL PruneEffects(const TEffectID*, int) override { return 0; }
    int AE_CALL PruneInactiveEffects(bool) override { return 0; }
    IAudioEffect* AE_CALL FindEffect(TEffectID id, uint32_t flags) override;
    IAudioEffect* AE_CALL FindNextEffect(TEffectID id, uint32_t flags) override;
    int AE_CALL CopyFrom(IAudioEffect* source, uint32_t flags) override;

    // The qualified calls bypass the versions of `CAudioEffChain`, so a subclass has to start and
    // stop its parts itself.
    int AE_CALL GlobalPlayStart(TAudioFormat* format) override { return CAudioEffect::GlobalPlayStart(format); }
    int AE_CALL GlobalPlayStop() override { return CAudioEffect::GlobalPlayStop(); }
    int AE_CALL LocalPlayStart(uint32_t flags = 0) override { return CAudioEffect::LocalPlayStart(flags); }
    int AE_CALL LocalPlayStop() override { return CAudioEffect::LocalPlayStop(); }
};
