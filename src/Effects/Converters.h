#pragma once

/// A converter computes nothing: it declares its output layout, and the framework delivers its input in that.

#include "AudioEffects/Core/AudioEffect.h"

class CAFXShortFloatConverter final : public CAudioEffect
{
public:
    explicit CAFXShortFloatConverter(const TAudioFormat* format);

    const char* AE_CALL GetEffectName() override { return "short to float converter"; }
    TEffectID AE_CALL GetEffectID(int = 0) override { return EffectId::ShortToFloat; }

private:
    /// A caller's 16-bit block is answered in 16-bit samples.
    void OnBeforeBlock() override;
};

class CAFXMonoStereoConverter final : public CAudioEffect
{
public:
    explicit CAFXMonoStereoConverter(const TAudioFormat* format);

    const char* AE_CALL GetEffectName() override { return "mono to stereo converter"; }
    TEffectID AE_CALL GetEffectID(int = 0) override { return EffectId::MonoToStereo; }
};
