/*
 * Reaches the host's marker service through the fill context and passes requests on to it, or
 * searches its pending markers for the two ends. Without a context or a service, releasing does
 * nothing, passing a marker on gives 0 and the ends keep their defaults.
 */
#include "TempoPitch/Engine/HostMarkers.h"

#include "Base/Text.h"
#include "TempoPitch/Engine/StretchApi.h"

namespace
{
IHostMarkerSource* MarkerSource(const CAsynchFillContext* context)
{
    return context ? GetHostService<IHostMarkerSource>(context->host) : nullptr;
}
} // namespace

void ReleaseHostMarkerItem(void* item, CAsynchFillContext* context)
{
    if (IHostMarkerSource* service = MarkerSource(context))
        service->ReleaseItem(item);
}

int PassMarkerToHost(CAsynchFillContext* context, int64_t frame, const char* typeName, int hostWord1, int hostWord2)
{
    IHostMarkerSource* service = MarkerSource(context);
    return service ? service->RequestRange(context, frame, typeName, hostWord1, hostWord2) : 0;
}

TEndMarkers FindDataEndAndLoopEnd(CAsynchFillContext* context)
{
    TEndMarkers ends;
    if (!context)
        return ends;

    ForEachHostMarker(*context, [&ends](const THostMarker& marker) {
        // The walk cannot be stopped from in here, so markers after both ends are known are
        // skipped. Until then a later marker of the same name replaces an earlier one.
        if (ends.dataEnd >= 0 && ends.loopEnd >= 0)
            return;
        if (EqualsNoCase(marker.name, "Loop end"))
            ends.loopEnd = marker.Position();
        else if (EqualsNoCase(marker.name, "Data end"))
        {
            ends.dataEnd = marker.Position();
            ends.dataEndSecond = marker.service.GetMarkerEnd(marker.handle);
        }
    });
    return ends;
}
