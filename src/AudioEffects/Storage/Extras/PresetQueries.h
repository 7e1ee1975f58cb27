#pragma once

#include <TempoPitch/IAudioEffect.h>

/// Whether there is an effect. It is asked for its ID, so that a stale pointer faults here and not later.
bool CheckEffect(IAudioEffect* effect);
