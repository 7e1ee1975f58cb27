#pragma once

/// The scale of the panel's knobs and pad. For the time effects a step is a tenth of a semitone: of the tempo factor
/// from 0.5 to 2, and of the pitch from -12 to 12. For any other parameter the steps span its range.

#include <TempoPitch/IAudioEffect.h>
#include <TempoPitch/TimeParameters.h>

inline constexpr int kStepCount = 240;
inline constexpr int kCentreStep = kStepCount / 2;

/// An effect's place among the host's objects.
struct TEffectPlace
{
    int objectId = 0;
    int effectIndex = -1;
};

struct TParameterRange
{
    float minimum = 0.0f;
    float maximum = 0.0f;
    float defaultValue = 0.0f;
};

/// False when there is no effect or it has no such parameter.
bool ReadParameterRange(IAudioEffect* effect, int id, TParameterRange& range);

/// The step nearest to a fraction of the scale, within the scale.
int FractionToStep(double fraction);

void SetEffectParameterStep(IAudioEffect* effect, int id, int step, bool notify, bool clamp, TEffectPlace place);

/// -1 when there is no such parameter. A value beyond the panel's reach (for a time effect: tempo 0.25 to 4, pitch
/// -12 to 12) is pulled back into it.
int GetEffectParameterStep(IAudioEffect* effect, int id, int objectId);

/// Reads a number as a person types it: whatever is not a digit, a point or a leading minus is passed over, commas
/// too. False without a digit, and for a text with a line break.
bool ParseDecimal(const char* text, float* out);
