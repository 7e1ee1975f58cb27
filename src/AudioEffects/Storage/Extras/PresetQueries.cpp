/*
 * Finds presets that store a value near 1.0 for a given parameter, and tests effect pointers.
 */
#include "AudioEffects/Storage/Extras/PresetQueries.h"

#include "AudioEffects/Core/AudioEffect.h"

int CAudioEffect::FindPresetWithValueOne(int list, int id, int after)
{
    const CPresetList* presets = m_presets.Find(list);
    if (!presets)
        return -1;

    const auto isOne = [id](const TPresetValue& stored) { return stored.id == id && IsNear(stored.value, 1.0); };
    int index = 0;
    for (const AudioEffectPreset* preset : presets->Walk())
    {
        // The bound is exclusive: -1 starts at the first preset, and passing the last result back
        // finds the next match.
        if (index > after && std::ranges::any_of(preset->values, isOne))
            return index;
        ++index;
    }
    return -1;
}

bool CheckEffect(IAudioEffect* effect)
{
    if (effect)
        effect->GetEffectID();
    return effect != nullptr;
}
