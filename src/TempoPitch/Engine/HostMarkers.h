#pragma once

#include <TempoPitch/FillContext.h>
#include <TempoPitch/HostServices.h>

#include <string_view>

/// One of the markers that came with the last fill.
struct THostMarker
{
    IHostMarkerSource& service;
    void* handle;
    std::string_view name;

    /// Frames from the start of the fill.
    int64_t Position() const { return service.GetMarkerPosition(handle); }
};

/// Calls `visit(marker)` for each of the context's pending markers.
template <typename TVisit>
void ForEachHostMarker(CAsynchFillContext& context, TVisit visit)
{
    auto* service = context.pendingMarkerCount > 0 ? GetHostService<IHostMarkerSource>(context.host) : nullptr;
    void* handle = service ? service->FirstMarker(&context) : nullptr;
    for (int i = 0; handle && i < context.pendingMarkerCount; ++i, handle = service->NextMarker(handle))
    {
        char name[128] = "";
        service->GetMarkerName(handle, name, sizeof name);
        name[sizeof name - 1] = '\0';
        visit(THostMarker{*service, handle, name});
    }
}
