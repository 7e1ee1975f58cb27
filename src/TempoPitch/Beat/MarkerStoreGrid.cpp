/*
 * Fills long gaps between markers with grid markers and closes the stream with an end marker.
 * `m_gridCursor` remembers between calls how far the grid has come: it jumps to each live marker
 * before the cutoff and otherwise moves on by steps. The end is marked last, so that it can
 * displace what the grid has just placed.
 */
#include "TempoPitch/Beat/MarkerStore.h"

#include <numeric>

using namespace MarkerFlag;

void CMarkerStore::FillGrid(int64_t cutoff, int64_t endPosition)
{
    if (!(m_emittedFlags & Grid))
        return;

    for (TMarkerNode* marker = First(); marker; marker = Next(marker))
        if (!marker->Has(Deleted))
            FillGapBefore(*marker, cutoff);

    while (m_gridCursor + m_gridStep < cutoff)
        if (!AdvanceGrid(cutoff))
            break;

    if (endPosition != kUnknownEnd)
        MarkEnd(endPosition);
}

/// Takes the grid a step on, but no further than `latest`; false when it cannot have its marker.
bool CMarkerStore::AdvanceGrid(int64_t latest)
{
    int64_t next = m_gridCursor + m_gridStep;
    // Behind the floor `Insert` would refuse the marker, so there only the cursor moves.
    if (next >= m_insertionFloor)
    {
        next = std::min(next, latest);
        if (!Insert(next, Grid))
            return false;
    }
    m_gridCursor = next;
    return true;
}

void CMarkerStore::FillGapBefore(const TMarkerNode& marker, int64_t cutoff)
{
    // With a cursor at 0, a step of 40,000, a near window of 10,000 and a marker at 45,000, the
    // grid marker is pulled back from 40,000 to 35,000.
    while (m_gridCursor + m_gridStep < std::min(marker.position, cutoff))
        if (!AdvanceGrid(marker.position - m_nearWindow))
            return;

    if (marker.position < cutoff)
        m_gridCursor = marker.position;
}

void CMarkerStore::MarkEnd(int64_t endPosition)
{
    if (m_gridCursor > endPosition)
        for (TMarkerNode* marker = Last(); marker && marker->position > endPosition; marker = Prev(marker))
            marker->Delete();

    const TMarkerNode* nearest = FindNearest(nullptr, endPosition, m_emittedFlags, Deleted);
    // An end marked by an earlier call is not marked twice.
    if (nearest && nearest->Has(End))
        return;

    // The beat flag is what gets the end past the filter in `Emit`.
    if (const TMarkerNode* end = Insert(endPosition, End | Beat))
        MakeRoomBefore(*end);
}

/// A marker just before the end goes, or, when that would leave too long a gap, moves to the gap's middle.
void CMarkerStore::MakeRoomBefore(const TMarkerNode& end)
{
    TMarkerNode* last = PrevMatching(&end, m_emittedFlags, Deleted);
    if (!last || end.position - last->position >= m_nearWindow)
        return;

    const TMarkerNode* before = PrevMatching(last, m_emittedFlags, Deleted);
    // With a step of 40,000, an end at 145,000 and `last` at 138,000, a marker before it at
    // 100,000 leaves 45,000, so `last` moves to 122,500. One at 110,000 leaves 35,000, and `last`
    // goes.
    if (before && end.position - before->position > m_gridStep)
        last->position = std::midpoint(before->position, end.position);
    else
        last->Delete();
}
