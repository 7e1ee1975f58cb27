/*
 * Answers a query for a control's value at a position by looking it up in that control's curve; a
 * missing or empty curve is reported through the flags.
 */
#include "host/Automation.h"

#include <TempoPitch/AutomationQuery.h>

#include <algorithm>
#include <cmath>

namespace host
{
namespace
{
float ValueAt(const TCurve& curve, int64_t frame)
{
    // The first point strictly later than the frame, so the divisor below is above 0 even when two
    // points share a frame. Between (0, 0) and (100, 12), frame 25 has share 0.25 and value 3.
    const auto after = std::ranges::upper_bound(curve, frame, {}, &TCurvePoint::frame);
    if (after == curve.begin())
        return curve.front().value;
    if (after == curve.end())
        return curve.back().value;

    const TCurvePoint& before = *std::prev(after);
    const double share = static_cast<double>(frame - before.frame) / static_cast<double>(after->frame - before.frame);
    return std::lerp(before.value, after->value, static_cast<float>(share));
}
} // namespace

double CAutomation::GetTime(TAutomationQuery* query, CAsynchFillContext*)
{
    // Id 102 is control 2; ids outside 100 to 105 get no value.
    const int control = query->controlId - kFirstControlId;
    const bool hasValue = control >= 0 && control < std::ssize(curves) && !curves[control].empty();
    query->flags = hasValue ? 0 : TAutomationQuery::kNoValue;
    query->value = hasValue ? ValueAt(curves[control], query->position) : 0.0f;
    return query->value;
}
} // namespace host
