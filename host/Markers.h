#pragma once

#include <TempoPitch/HostServices.h>
#include <TempoPitch/Marker.h>

#include <string>

namespace host
{
/// Appends a marker to a context's pending items. `frame` counts from the start of the fill it comes with.
void AddPendingMarker(CAsynchFillContext& context, int64_t frame, const std::string& name);

/// The marker source: markers travel with the audio as items on the fill contexts' lists.
class CMarkerService final : public IHostMarkerSource
{
public:
    /// `item` is another context, which takes over the pending markers.
    int AE_CALL GetEditorItem(CAsynchFillContext* context, void* item) override;
    void AE_CALL GetMarkerArray(CAsynchFillContext* context, TAEMarker** markers, int* count) override;
    void AE_CALL FreeMarkerArray(TAEMarker** markers) override;
    void AE_CALL ReleaseItem(void* item) override;
    int AE_CALL RequestRange(CAsynchFillContext* context, int64_t frame, const char* typeName, int, int) override;
    void* AE_CALL FirstMarker(CAsynchFillContext* context) override;
    void AE_CALL GetMarkerName(void* marker, char* name, int size) override;
    int64_t AE_CALL GetMarkerPosition(void* marker) override;
    int64_t AE_CALL GetMarkerEnd(void* marker) override { return GetMarkerPosition(marker); }
    int AE_CALL GetMarkerKind(void*) override { return 1; }
    void* AE_CALL NextMarker(void* marker) override;
};
} // namespace host
