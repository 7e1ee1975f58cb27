#pragma once

/// Operations on any effect, through its host-facing slots.

#include <TempoPitch/IAudioEffect.h>

/// A property's value, or `fallback` when it cannot be read.
inline int ReadProperty(IAudioEffect& effect, Property key, int fallback = 0)
{
    effect.GetProperty(key, &fallback);
    return fallback;
}

/// Gives `target` the input layout and the data-buffer layout of `source`, where those are set.
void CopyLayouts(IAudioEffect& source, IAudioEffect& target);

/// Puts `replacement` into a variable that the host reads. The replacement is playing before the old effect stops, so
/// that the variable always holds a running effect. False when anything is null.
bool ReplaceEffect(IAudioEffect** place, IAudioEffect* replacement, bool releaseOld);

/// `Duplicate`, or null for null.
inline IAudioEffect* CloneEffect(IAudioEffect* effect, uint32_t flags)
{
    return effect ? effect->Duplicate(flags) : nullptr;
}
