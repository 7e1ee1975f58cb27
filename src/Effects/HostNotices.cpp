/*
 * Sends change notices for a source record's object or track to the host's stream registry,
 * through one helper that takes the handle and the registry method to call.
 */
#include "Effects/HostNotices.h"

namespace
{
constexpr uint32_t kProcessingChanged = 0x10000;

bool Notify(IAudioEffectHost* host, int handle, void (AE_CALL IHostStreamRegistry::*notice)(int, uint32_t))
{
    auto* registry = GetHostService<IHostStreamRegistry>(host);
    // A handle of 0 names nothing, so no notice goes out.
    if (!registry || handle == 0)
        return false;

    (registry->*notice)(handle, kProcessingChanged);
    return true;
}
} // namespace

bool NotifyHostObjectChanged(const THostSourceRecord* record, IAudioEffectHost* host)
{
    return record && Notify(host, record->object, &IHostStreamRegistry::NotifyObjectChanged);
}

bool NotifyHostTrackChanged(const THostSourceRecord* record, IAudioEffectHost* host)
{
    return record && Notify(host, record->track, &IHostStreamRegistry::NotifyTrackChanged);
}
