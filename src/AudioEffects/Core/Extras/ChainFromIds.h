#pragma once

#include <TempoPitch/IAudioEffect.h>

/// A new chain with a new member for each ID that is not 0; null without IDs.
IAudioEffect* CreateAudioEffectChain(const TEffectID* ids, int count, const TAudioFormat* format,
                                     IAudioEffectHost* host);
