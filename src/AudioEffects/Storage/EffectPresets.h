#pragma once

#include <TempoPitch/EffectId.h>

class IAudioEffectHost;

/// The size of a localised name, terminator included.
inline constexpr int kLocalizedNameSize = 64;

/// The place to translate the names of effects and presets. It copies the name, clears the flag and answers -1.
int LocalizeName(TEffectID effectId, int index, const char* name, char* out, uint8_t* flag, int list);

/// An effect's presets.
struct TEffectPresets
{
    float tolerance = 1e-6f;

    void SetHost(IAudioEffectHost*) {}
};
