/*
 * Thins the markers so that one event leaves one marker. Merging first joins transients to nearby
 * beats; resolving then drops plain beats beside transients, shifts grid markers away from events
 * and lets the heavier of two close markers win. Losers are only flagged, so the walks and later
 * searches go on over an intact list.
 */
#include "TempoPitch/Beat/MarkerStore.h"

#include <bit>

using namespace MarkerFlag;

namespace
{
// Of two markers in conflict the heavier stays.
constexpr int kFixedWeight = 100000;
constexpr int kProtectedWeight = 100;
constexpr int kTransientWeight = 10;
constexpr int kBeatWeight = 5;
constexpr int kWeightOfBand = 2;

// A transient in four bands weighs 10 + 2 * 4 = 18, and 23 or more if it is also a beat. Negative
// sound values count as 0, so they cannot make a beat lighter than 5.
int ConflictWeight(const TMarkerNode& marker)
{
    if (marker.Has(Fixed))
        return kFixedWeight;
    if (marker.Has(Grid))
        return 0;

    int weight = marker.Has(Protected) ? kProtectedWeight : 0;
    if (marker.Has(Transient))
        weight += kTransientWeight + kWeightOfBand * std::popcount(marker.bands);
    if (marker.Has(Beat))
        weight += kBeatWeight + std::max(marker.sound.level, 0) + std::max(marker.sound.zeroClass, 0);
    return weight;
}
} // namespace

void CMarkerStore::MergeTransients()
{
    for (TMarkerNode* marker = First(); marker; marker = Next(marker))
    {
        if (!marker->Matches(Transient, Beat | Deleted))
            continue;

        if (TMarkerNode* beat = FindWithin(m_halfTolerance, marker, marker->position, Beat, Transient))
        {
            // The flag also keeps a second transient from joining this beat, as the search skips
            // beats that carry it.
            beat->flags |= Transient;
            if (beat->bands == 0)
                beat->bands = marker->bands;
            marker->Delete();
        }
    }
}

void CMarkerStore::ResolveConflicts()
{
    // The order matters: a beat that is about to go must not push a grid marker aside, and grid
    // markers, which weigh nothing, get a chance to move before they are weighed.
    DropBeatsBesideTransients();
    MoveGridAside();
    DropLighterNeighbours();
}

void CMarkerStore::DropBeatsBesideTransients()
{
    for (TMarkerNode* marker = First(); marker; marker = Next(marker))
        if (marker->Matches(Beat, Deleted | Fixed | Grid | Transient | Protected) &&
            FindWithin(m_halfTolerance, marker, marker->position, Transient))
            marker->Delete();
}

void CMarkerStore::MoveGridAside()
{
    for (TMarkerNode* marker = First(); marker; marker = Next(marker))
    {
        if (!marker->Matches(Grid, Deleted))
            continue;

        const TMarkerNode* event = FindWithin(m_nearWindow, marker, marker->position, Beat | Transient);
        if (!event)
            continue;

        const int64_t target = event->position - m_nearWindow;
        // With a window of 10,000 and an event at 52,000, the target is 42,000. The event is then
        // exactly 10,000 away, which is not within the window, so only other markers can block the
        // move.
        if (FindWithin(m_nearWindow, marker, target, Beat | Transient | Grid))
            marker->Delete();
        else
            marker->position = target;
    }
}

void CMarkerStore::DropLighterNeighbours()
{
    for (TMarkerNode* marker = First(); marker; marker = Next(marker))
    {
        if (marker->Has(Deleted | Fixed))
            continue;

        TMarkerNode* rival = FindWithin(m_modeWindow, marker, marker->position, Beat | Transient | Grid | Fixed);
        if (!rival)
            continue;

        // On a tie the marker being visited stays and its rival goes.
        TMarkerNode* loser = ConflictWeight(*marker) >= ConflictWeight(*rival) ? rival : marker;
        // A protected loser stays, and so does the winner: both then stand closer than the window.
        if (!loser->Has(Protected))
            loser->Delete();
    }
}
