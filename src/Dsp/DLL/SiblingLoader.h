#pragma once

/// Has other modules of the family create the effects that this one does not implement. Each file is loaded once and
/// stays loaded; an effect ID that failed is reported once and never tried again.

#include "Base/Lock.h"
#include "Platform/Module.h"

#include <TempoPitch/IAudioEffectHost.h>
#include <TempoPitch/Module.h>

#include <span>

/// What to ask a sibling for.
struct TSiblingRequest
{
    TEffectID effectId; ///< 0 to `EffectId::Highest`.
    TAudioFormat* format;
    uint32_t flags;
    IAudioEffectHost* host;
    bool optional; ///< This module can make the effect itself, so a file that is merely absent is only logged.
};

/// The sibling's effect, or null.
IAudioEffect* LoadEffectFromSiblingModule(const TSiblingRequest& request);

/// Gives the effect ID up for the life of the process; false when it was given up before.
bool MarkSiblingFailed(TEffectID id);

struct TModuleTableEntry
{
    HMODULE module = nullptr;
    TDspDllMain* createEffect = nullptr;
    TFilterDspDllMsg* filterMessage = nullptr;
    int loadCount = 0;
    std::atomic<bool> failed = false;
    TSpinLock lock = 0; ///< Held from the search to the end of the report.
};

/// What is known of each effect ID's module, indexed by the ID.
std::span<TModuleTableEntry> SiblingModuleTable();
