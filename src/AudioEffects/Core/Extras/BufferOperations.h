#pragma once

/// Conveniences for effects that keep tables or spectra in parameter buffers.

#include "AudioEffects/Core/AudioEffect.h"

/// Whether a float buffer has anything but silence among its first `maxCount` elements, or among all for 0.
bool HasNonZeroSamples(CAudioEffect& effect, int id, int maxCount);

/// The data, grown to `minElements`, and their number; null without them.
void* GetParameterBufferElements(CAudioEffect& effect, int id, int minElements, int* count);

// Both answer a status.
int StoreBufferAsDefault(CAudioEffect& effect, int id);
int ApplyBufferDefault(CAudioEffect& effect, int id);

/// Compares two effects' buffers of one id: `AE_EQUAL`, how they differ, or a failure.
int CompareParameterBuffers(CAudioEffect& effect, int id, CAudioEffect* other);

/// A buffer of exactly eight bytes as one number. Any other reads as 0 and is not written.
double GetFloat64Parameter(IAudioEffect& effect, int id);
void SetFloat64Parameter(IAudioEffect& effect, int id, double value);
