#include "Dsp/DLL/EffectTable.h"

#include "AudioEffects/Chain/NULLEffect.h"
#include "Effects/Converters.h"
#include "Effects/DuctileAudio.h"
#include "Effects/ResampleEff.h"
#include "Effects/TempoPitchResampleEffContainer.h"

#include <algorithm>

namespace
{
using enum EffectSource;

constexpr bool kDefaultPreset = true;
constexpr bool kNoPreset = false;

template <typename TEffect>
IAudioEffect* Make(TAudioFormat* format)
{
    return new TEffect(format);
}

IAudioEffect* MakePlaceholder(TAudioFormat*)
{
    return new CNULLEffect;
}

constexpr TEffectRecipe kRecipes[] = {
    {{EffectId::Chain}, Own, kDefaultPreset, Make<CAudioEffChain>},
    {{EffectId::Placeholder}, Own, kDefaultPreset, MakePlaceholder},
    {{EffectId::ShortToFloat}, SiblingFirst, kDefaultPreset, Make<CAFXShortFloatConverter>},
    {{EffectId::MonoToStereo}, SiblingFirst, kDefaultPreset, Make<CAFXMonoStereoConverter>},
    {{EffectId::TempoPitchAutomatic}, SiblingFirst, kDefaultPreset, Make<CTempoPitchAutomatic>},
    {{EffectId::TempoPitchStandard}, SiblingFirst, kDefaultPreset, Make<CTempoPitchStandard>},
    {{EffectId::TempoPitchBeatMarker}, SiblingFirst, kDefaultPreset, Make<CTempoPitchBeatMarker>},
    {{EffectId::ResampleAlias}, Own, kDefaultPreset, Make<CResampleEff>, FactoryMode::Resample},
    {{EffectId::TempoPitch}, Own, kDefaultPreset, Make<CTempoPitchEff>, FactoryMode::TempoPitch},
    {{EffectId::Resample}, Own, kDefaultPreset, Make<CResampleEff>, FactoryMode::Resample},
    {{EffectId::Container}, SiblingFirst, kDefaultPreset, Make<CTempoPitchResampleEffContainer>},
    {{EffectId::UniversalHq, EffectId::Resynthesis}, Sibling, kDefaultPreset, nullptr, FactoryMode::TempoPitch},
    {{EffectId::InverseResample}, SiblingFirst, kDefaultPreset, Make<CInvResampleEffect>, FactoryMode::InverseResample},
    {{EffectId::DuctileAudio}, SiblingFirst, kNoPreset, Make<CTPDuctileAudio>},

    // The effects of the other modules of the family.
    {{5}, Sibling, kNoPreset},
    {{22, 23}, Sibling, kDefaultPreset},
    {{61}, Sibling, kNoPreset},
    {{101, 102}, Sibling, kNoPreset},
    {{121}, Sibling, kDefaultPreset},
    {{157}, Sibling, kNoPreset},
    {{190, 194}, Sibling, kDefaultPreset},
    {{203}, Sibling, kDefaultPreset},
    {{234, 236}, Sibling, kDefaultPreset},
    {{237}, Nobody},
    {{238, 239}, Sibling, kNoPreset},
    {{240}, SiblingIfMadeByEffect, kNoPreset},
    {{241, 243}, Sibling, kNoPreset},
    {{246}, Sibling, kDefaultPreset},
    {{353}, Sibling, kDefaultPreset},
    {{363}, Sibling, kDefaultPreset},
    {{400, 401}, Nobody},
    {{420}, Sibling, kNoPreset},
    {{430}, Sibling, kNoPreset},
};
} // namespace

const TEffectRecipe* FindEffectRecipe(TEffectID id)
{
    const auto recipe = std::ranges::find_if(kRecipes, [id](const TEffectRecipe& row) { return row.ids.Contains(id); });
    return recipe != std::ranges::end(kRecipes) ? recipe : nullptr;
}
