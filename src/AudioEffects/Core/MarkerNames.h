#pragma once

#include <TempoPitch/Marker.h>

/// The name under which the host knows the marker's type; null for an unknown type, and for null.
constexpr const char* GetMarkerTypeName(const TAEMarker* marker)
{
    if (!marker)
        return nullptr;

    switch (marker->type)
    {
    case MarkerType::Beat:
        return "Beat";
    case MarkerType::DataEnd:
        return "Data end";
    case MarkerType::LoopEnd:
        return "Loop end";
    case MarkerType::Bar:
        return "Bar";
    case MarkerType::Quarter:
        return "Quar";
    case MarkerType::Named:
        return marker->name;
    }
    return nullptr;
}
