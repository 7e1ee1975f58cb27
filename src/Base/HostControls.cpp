/*
 * Asks the host's fill service for each automation control's id, storing them atomically by index.
 */
#include "Base/HostControls.h"

std::array<std::atomic<int>, 6> HostControlIds;

void ReadHostControlIds(IAudioEffectHost* host)
{
    if (auto* service = GetHostService<IHostFillService>(host))
        for (int i = 0; i < std::ssize(HostControlIds); ++i)
            HostControlIds[i] = service->GetControlId(i);
}
