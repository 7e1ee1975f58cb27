#pragma once

#include "Support/Dice.h"
#include "host/Automation.h"
#include "host/Source.h"

#include <TempoPitch/IAudioEffect.h>

/// Noise, DC, silence, full scale, subnormals, bursts or a tone, with markers. Unless `finite`, some samples are NaN
/// or infinite.
host::CSource MakeHostileSource(CDice& dice, int sampleRate, bool finite);

/// A looped tone at half of full scale.
host::CSource MakeCleanSource(int sampleRate);

/// Pitch automation that jumps about, also beyond the effects' range; often empty.
host::TCurve MakeHostileCurve(CDice& dice);

/// Sets one of the effect's parameters to a value within, at or beyond its bounds.
void SetHostileParameter(CDice& dice, IAudioEffect& effect);
