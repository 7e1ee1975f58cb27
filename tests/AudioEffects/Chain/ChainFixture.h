#pragma once

#include "Support/Windows/ModuleFixture.h"
#include "host/Playback.h"

#include <TempoPitch/TimeParameters.h>

/// An empty chain of the built DLL.
class CChainFixture : public CModuleFixture
{
protected:
    using TIds = std::vector<TEffectID>;
    using TValues = std::vector<double>;

    /// Appends a new member.
    IAudioEffect* Add(TEffectID id)
    {
        EXPECT_EQ(chain->InsertEffectByID(id, nullptr, true, nullptr, false), AE_OK);
        return chain->GetEffectAt(chain->GetEffectCount() - 1);
    }

    /// Appends a resample effect that is switched on.
    IAudioEffect* AddResampler(float factor)
    {
        IAudioEffect* effect = Add(EffectId::Resample);
        effect->SetParameterValueByID(ParameterId::Tempo, factor, true);
        effect->SetEnabled(true);
        return effect;
    }

    static TIds Ids(IAudioEffect& effect)
    {
        TIds ids;
        for (int index = 0; index < effect.GetEffectCount(); ++index)
            ids.push_back(effect.GetEffectAt(index)->GetEffectID());
        return ids;
    }

    /// The members' tempo factors, to three decimals.
    static TValues Tempos(IAudioEffect& effect)
    {
        TValues tempos;
        for (int index = 0; index < effect.GetEffectCount(); ++index)
            tempos.push_back(std::round(effect.GetEffectAt(index)->GetParameterValueByID(0) * 1000) / 1000);
        return tempos;
    }

    /// Stereo audio whose samples are their frame numbers.
    static host::CSource Ramp(int frames)
    {
        host::TAudio audio;
        for (int frame = 0; frame < frames; ++frame)
            audio.samples.insert(audio.samples.end(), 2, static_cast<float>(frame));
        return host::CSource(audio);
    }

    host::TEffectPtr chain = Create(EffectId::Chain);
};
