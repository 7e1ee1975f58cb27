#pragma once

/// The framework's door to the effects above it. The module's top layer (Dsp/DLL) defines these functions.

#include <TempoPitch/IAudioEffect.h>

/// A new effect with one reference, or null. `format` may be null, and gets the host and the factory mode written into
/// it; without `host` the format's is used. `flags` are `CreateFlag` bits.
IAudioEffect* CreateAudioEffect(TEffectID id, TAudioFormat* format, uint32_t flags, IAudioEffectHost* host);

/// A new analyser that writes its findings into the effect; null for a kind that the module does not have.
IAEAnalyse* CreateAnalyser(int kind, IAudioEffect* effect);

/// Destroys what `CreateAnalyser` made.
void DeleteAnalyser(IAEAnalyse* analyser);
