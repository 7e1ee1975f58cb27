#pragma once

#include "AudioEffects/Core/EffectGuards.h"
#include "AudioEffects/Core/EffectOperations.h"
#include "AudioEffects/Core/Parameter.h"

#include <span>
#include <vector>

/// `CloneEffect` of each effect; nulls stay null. Empty when a duplication fails.
inline std::vector<CEffectRef> CloneEffectArray(std::span<IAudioEffect* const> effects, uint32_t flags)
{
    std::vector<CEffectRef> clones;
    for (IAudioEffect* effect : effects)
    {
        if (!clones.emplace_back(CloneEffect(effect, flags)) && effect)
            return {};
    }
    return clones;
}

/// Whether a tempo or pitch factor is usable and changes anything.
inline bool IsSignificantFactor(float factor)
{
    return factor > 0.0f && !IsNear(factor, 1.0);
}

constexpr bool IsInRangeTwoToFive(int value)
{
    return value >= 2 && value <= 5;
}

constexpr int CheckBlockArguments(const void* first, const void* second)
{
    return first && second ? AE_OK : AE_ERR_BAD_VALUE;
}
