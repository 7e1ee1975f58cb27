#pragma once

#include "Base/EffectIds.h"

#include <TempoPitch/IAudioEffect.h>

enum class EffectSource
{
    Own,
    SiblingFirst, ///< Made here only when no sibling supplies it.
    Sibling,
    SiblingIfMadeByEffect, ///< Only for a format block with `FormatFlag::MadeByEffect`.
    Nobody,                ///< Known to the family, but never made through this module.
};

/// How the factory makes the effects of some IDs.
struct TEffectRecipe
{
    TEffectIdRange ids;
    EffectSource source;
    bool defaultPreset = false;
    IAudioEffect* (*make)(TAudioFormat* format) = nullptr;
    int factoryMode = 0; ///< Written into the format block first, unless 0.
};

/// Null for an ID that the factory does not know.
const TEffectRecipe* FindEffectRecipe(TEffectID id);
