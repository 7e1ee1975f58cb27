#pragma once

/// Brings settings that older versions of the family's effects stored up to date.

#include <TempoPitch/IAudioEffect.h>

/// A stored value on its way into an effect.
struct TStoredValue
{
    int id; ///< Negative when the value is to be dropped.
    float value;
    bool notify = true;
};

/// Rewrites a value of a RIFF record, whose version stamp is the effect's user value. It may set other parameters.
void MigrateStoredValue(IAudioEffect& effect, TStoredValue& stored);

/// Gives the value its parameter's default, if it is one of those whose meaning has changed.
void ResetLegacyParameterToDefault(IAudioEffect& effect, TStoredValue& stored);

/// Corrects the values that were just read from an ini section of that version.
void MigrateIniSettings(IAudioEffect& effect, int version);

/// False for the few parameters that an ini section must not change.
bool IsReadFromIni(TEffectID effectId, int parameterId);
