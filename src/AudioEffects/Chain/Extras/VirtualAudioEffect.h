#pragma once

#include "AudioEffects/Core/AudioEffect.h"

/// The base of effects that stand for another one, the real effect, and neither play nor calculate themselves.
/// The real effect may be null; otherwise it must outlive the virtual one, which holds no reference to it.
class CVirtualAudioEffect : public CAudioEffect
{
public:
    CVirtualAudioEffect(IAudioEffect* real, uint32_t effectFlags, const TAudioFormat* format);

    const char* AE_CALL GetEffectName() override = 0;
    TEffectID AE_CALL GetEffectID(int reserved = 0) override = 0;
    EffectType AE_CALL GetEffectType() override { return EffectType::Virtual; }
    IAudioEffect* AE_CALL GetRealEffect() override;
    IAudioEffect* AE_CALL GetEffect(bool addRef) override { return addRef ? GetRealEffect() : m_real; }

    // The companions and the lock are the real effect's.
    bool AE_CALL HasCompanions() override { return m_real && m_real->HasCompanions(); }
    IAudioEffect* AE_CALL AddCompanion(IAudioEffect* chain, bool temporary) override;
    IAudioEffect* AE_CALL AddCompanionRecord(IAudioEffect**, bool) override { return nullptr; }
    int AE_CALL RemoveCompanions(int reserved) override;
    IAudioEffect* AE_CALL ReleaseCompanions(IAudioEffect** place) override;
    bool AE_CALL Lock(int operation, bool wait = true) override;
    bool AE_CALL Unlock(int operation) override;

    size_t GetObjectSize() const override { return sizeof(CVirtualAudioEffect); }

protected:
    int DoGlobalPlayStart() override { return AE_ERR_MISSING; }
    int DoGlobalPlayStop() override { return AE_ERR_MISSING; }
    int DoLocalPlayStart() override { return AE_ERR_MISSING; }
    int DoLocalPlayStop() override { return AE_ERR_MISSING; }
    int CalcBuffer(uint8_t*, int, TCalcInfo&, CAEChannelSet*) override { return AE_ERR_MISSING; }

private:
    IAudioEffect* FindCounterpartIn(IAudioEffect* effect);

    IAudioEffect* m_real;
};
