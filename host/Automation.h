#pragma once

#include <TempoPitch/HostServices.h>

#include <array>
#include <vector>

namespace host
{
struct TCurvePoint
{
    int64_t frame;
    float value;
};

/// Points in rising order, joined linearly; level before the first and after the last.
using TCurve = std::vector<TCurvePoint>;

/// The fill service: a curve for each of the host's six controls.
class CAutomation final : public IHostFillService
{
public:
    /// Semitones over source frames. Control 0 is the pitch, 2 to 4 the harmonizer voices; an empty curve has no value.
    std::array<TCurve, 6> curves;

    int AE_CALL Request(int controlId, int, int, CAsynchFillContext*, IAudioEffect*) override { return controlId; }
    int AE_CALL Query(int, int, CAsynchFillContext*) override { return 0; }
    double AE_CALL GetTime(TAutomationQuery* query, CAsynchFillContext*) override;
    int AE_CALL Deliver(TListHead*, int, TAutomationQuery*) override { return 0; }
    int AE_CALL GetControlId(int index) override { return kFirstControlId + index; }
    void AE_CALL OnItemDropped(TListNode*) override {}
    void AE_CALL OnItemDone(TListNode*) override {}
    void AE_CALL OnItemMoved(TListNode*, void*) override {}

private:
    static constexpr int kFirstControlId = 100;
};
} // namespace host
