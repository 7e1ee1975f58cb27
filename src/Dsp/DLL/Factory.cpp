#include "AudioEffects/Core/EffectFactory.h"
#include "AudioEffects/Storage/EffectPresets.h"
#include "Dsp/DLL/EffectTable.h"
#include "Dsp/DLL/SiblingLoader.h"
#include "DspDllSpecials/ErrorReport.h"
#include "Effects/PitchAnalyser.h"
#include "TempoPitch/Signal/SharedFft.h"

#include <new>

namespace
{
bool AsksSibling(EffectSource source, const TAudioFormat* format)
{
    if (source == EffectSource::SiblingIfMadeByEffect)
        return format && (format->flags & FormatFlag::MadeByEffect);
    return source == EffectSource::SiblingFirst || source == EffectSource::Sibling;
}

IAudioEffect* MakeOwn(const TEffectRecipe& recipe, TAudioFormat* format)
{
    try
    {
        return recipe.make ? recipe.make(format) : nullptr;
    }
    catch (const std::bad_alloc&)
    {
        return nullptr;
    }
}

IAudioEffect* MakeEffect(const TEffectRecipe& recipe, TEffectID id, TAudioFormat* format, uint32_t flags,
                         IAudioEffectHost* host)
{
    // The mode needs a block to travel in, also when the caller has none.
    TAudioFormat defaultFormat{.host = host};
    if (recipe.factoryMode != 0)
    {
        format = format ? format : &defaultFormat;
        format->factoryMode = recipe.factoryMode;
    }

    if (AsksSibling(recipe.source, format))
        if (IAudioEffect* effect = LoadEffectFromSiblingModule({id, format, flags, host, recipe.make != nullptr}))
            return effect;

    IAudioEffect* effect = MakeOwn(recipe, format);
    if (!effect && recipe.source != EffectSource::Own && MarkSiblingFailed(id))
        ReportDspError({DspDll_ErrorCode_NoEffectInstantiated, id}, nullptr);
    return effect;
}

void AdoptFormat(IAudioEffect& effect, const TAudioFormat& format)
{
    if (format.sampleRate > 0)
        effect.SetProperty(Property::SampleRate, format.sampleRate);

    if (format.flags & FormatFlag::MadeByEffect)
    {
        TAudioFormat own = *effect.GetFormat();
        own.flags |= FormatFlag::MadeByEffect;
        effect.SetFormat(&own);
    }

    const bool onTrack = format.contextKind == ContextKind::Track || format.contextKind == ContextKind::Mono;
    if (onTrack && effect.GetEffectType() != EffectType::Chain && !effect.IsEnabled())
        effect.SetStateFlags(StateFlag::NeverEnabled);
}

void ApplyDefaultPreset(IAudioEffect& effect)
{
    if (!effect.PresetExists(kDefaultPresetIndex, 0))
        return;

    effect.ApplyPreset(kDefaultPresetIndex, 0, 0);
    if (effect.HasPresetList(1))
        effect.ApplyPreset(kDefaultPresetIndex, 0, 1);
    effect.WasChanged(/*clear*/ true, /*members*/ true);
}
} // namespace

IAudioEffect* CreateAudioEffect(TEffectID id, TAudioFormat* format, uint32_t flags, IAudioEffectHost* host)
{
    InitSharedFft();
    if (format)
        format->host = host = host ? host : format->host;

    const TEffectRecipe* recipe = FindEffectRecipe(id);
    if (!recipe && (!IsCompoundPart(id) || (flags & CreateFlag::ReportCompoundParts)))
        ReportDspError({DspDll_ErrorCode_EffectNotHandled, id}, nullptr);

    IAudioEffect* effect = recipe ? MakeEffect(*recipe, id, format, flags, host) : nullptr;
    if (!effect)
        return nullptr;

    if (host && !effect->GetHost())
        effect->SetHost(host);
    if (format)
        AdoptFormat(*effect, *format);
    if (recipe->defaultPreset)
        ApplyDefaultPreset(*effect);
    if (format && id == EffectId::Chain && format->dataBufferCount >= 1)
        effect->SetChainWidth(format->dataBufferCount);
    return effect;
}

IAEAnalyse* CreateAnalyser(int kind, IAudioEffect* effect)
{
    return kind == kPitchAnalysis ? CreatePitchDetectionAnalyser(effect) : nullptr;
}

void DeleteAnalyser(IAEAnalyse* analyser)
{
    DeletePitchDetectionAnalyser(analyser);
}
