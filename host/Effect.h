#pragma once

#include "host/Module.h"

#include <TempoPitch/IAudioEffect.h>

#include <memory>

namespace host
{
struct TReleaser
{
    void operator()(IAudioEffect* effect) const { effect->Release(); }
};

/// One reference to an effect.
using TEffectPtr = std::unique_ptr<IAudioEffect, TReleaser>;

/// The format block with which this host creates and starts effects: they pull their input.
TAudioFormat MakeFormat(IAudioEffectHost& host, int sampleRate = 44100, int blockBytes = 4096);

/// Has the module create an effect. Throws, with the module's error code, when it gives none.
TEffectPtr CreateEffect(const CModule& module, TEffectID id, TAudioFormat format);
} // namespace host
