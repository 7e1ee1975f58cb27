#pragma once

#include <TempoPitch/IAudioEffect.h>
#include <TempoPitch/IAudioEffectHost.h>

/// Makes the effect of an ID, here or through a sibling module, and brings it to the common starting state.
/// The caller owns its one reference; null when nobody can make it. `format` may be null, and receives the host and the
/// factory mode; a null `host` is taken from it. `flags` are `CreateFlag` bits.
IAudioEffect* CreateAudioEffect(TEffectID id, TAudioFormat* format, uint32_t flags, IAudioEffectHost* host);
