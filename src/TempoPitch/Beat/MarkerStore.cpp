/*
 * Keeps candidate markers in a list ordered by position, from insertion to emission. `Init` turns
 * the mode and sample rate into distances in frames, and `Insert` keeps the order on which the
 * searches rely. `Emit` copies markers that are old enough to the beat list and flags them as
 * deleted. Their nodes stay linked until `PurgeDeleted`, so a pass can delete markers while it
 * walks the list.
 */
#include "TempoPitch/Beat/MarkerStore.h"

#include <bit>
#include <cstdlib>

using namespace MarkerFlag;

namespace
{
constexpr int kReferenceRate = 44100;

// Frames at the reference rate.
constexpr int kGridStep = 40000;
constexpr int kHalfTolerance = 2205;
constexpr int kNearWindow = 10000;
// Indexed by the value of `MarkerMode`, so the order must follow that enum. A window of 0 finds no
// rival, since `FindWithin` wants a distance strictly below it.
constexpr std::array kModeWindows{0, kHalfTolerance, kNearWindow, 2000, 500, 500};

/// Covers the window that the analysis has begun but not finished, and how far back a beat in it can be placed.
constexpr int kEmitSlack = 2048;

constexpr int kNodesPerBlock = 100;
constexpr int kUnthinnedNodesPerBlock = 1000;
constexpr int kBandsOfStrongBeat = 5;
} // namespace

void CMarkerStore::Init(MarkerMode mode, int64_t startPosition, int sampleRate, FavouredSound favoured)
{
    const bool unthinned = mode == MarkerMode::Unthinned;
    const CNodePool::TLevelShape shape{sizeof(TMarkerNode), unthinned ? kUnthinnedNodesPerBlock : kNodesPerBlock};
    m_pool.Init(m_root, {&shape, 1}, kNodesPerBlock);
    m_ready = true;

    m_mode = mode;
    m_favoured = favoured;
    m_emittedFlags = mode == MarkerMode::Spectral ? Beat | Grid | Transient : Beat;
    m_sampleRate = sampleRate < 1 ? kReferenceRate : sampleRate;

    m_gridStep = std::max(Scaled(kGridStep), 1);
    m_halfTolerance = Scaled(kHalfTolerance);
    m_nearWindow = unthinned ? 0 : Scaled(kNearWindow);
    m_modeWindow = Scaled(kModeWindows[static_cast<int>(mode)]);
    m_emitMargin = std::max({m_nearWindow, m_halfTolerance, m_modeWindow}) + kEmitSlack;

    m_startPosition = m_insertionFloor = m_gridCursor = startPosition;
    // One before the start, because `Emit` takes only positions beyond the cursor and a marker at
    // the start itself must pass.
    m_emitCursor = startPosition - 1;
    m_lastEmitted = {};
}

void CMarkerStore::Release()
{
    m_pool.Release();
    // The markers lived in the pool's blocks, so without this the list would point into freed
    // memory.
    ListInitNoCheck(&m_root.children, &m_root.childCount);
    m_ready = false;
}

int CMarkerStore::Scaled(int frames) const
{
    // Rounds to the nearest frame, in 64 bits because the product can exceed an int. At 48,000 Hz,
    // 10,000 frames become 10,884.35 and so 10,884.
    return static_cast<int>((int64_t{m_sampleRate} * frames + kReferenceRate / 2) / kReferenceRate);
}

TMarkerNode* CMarkerStore::Insert(int64_t position, uint32_t flags)
{
    if (!m_ready || position < m_insertionFloor)
        return nullptr;

    // Searching from the end is short when markers arrive roughly in order. It stops at an equal
    // position, which puts the newcomer behind it.
    TMarkerNode* before = Last();
    while (before && before->position > position)
        before = Prev(before);

    auto* marker =
        static_cast<TMarkerNode*>(before ? m_pool.AllocChildAfter(&m_root, before) : m_pool.AllocFirstChild(&m_root));
    if (marker)
    {
        // A reused node still holds its last marker's values, so all the fields are set afresh.
        marker->position = position;
        marker->flags = flags;
        marker->sound = {};
        marker->rise = 0.0f;
        marker->bands = 0;
    }
    return marker;
}

TMarkerNode* CMarkerStore::FindNearest(const TMarkerNode* exclude, int64_t position, uint32_t want, uint32_t skip) const
{
    TMarkerNode* before = nullptr;
    for (TMarkerNode* marker = First(); marker; marker = Next(marker))
    {
        if (marker == exclude || !marker->Matches(want, skip))
            continue;
        // The first match at or after the position ends the search. With matches at 100 and 200
        // and a position of 150, 50 < 50 fails and the later one is returned.
        if (marker->position >= position)
            return before && position - before->position < marker->position - position ? before : marker;
        before = marker;
    }
    return before;
}

TMarkerNode* CMarkerStore::FindWithin(int distance, const TMarkerNode* exclude, int64_t position, uint32_t want,
                                      uint32_t skip) const
{
    TMarkerNode* nearest = FindNearest(exclude, position, want, skip);
    return nearest && std::abs(nearest->position - position) < distance ? nearest : nullptr;
}

TMarkerNode* CMarkerStore::NextMatching(const TMarkerNode* marker, uint32_t want, uint32_t skip)
{
    TMarkerNode* next = Next(marker);
    while (next && !next->Matches(want, skip))
        next = Next(next);
    return next;
}

TMarkerNode* CMarkerStore::PrevMatching(const TMarkerNode* marker, uint32_t want, uint32_t skip)
{
    TMarkerNode* previous = Prev(marker);
    while (previous && !previous->Matches(want, skip))
        previous = Prev(previous);
    return previous;
}

TMarkerNode* CMarkerStore::NextToMeasure(const TMarkerNode* previous, int64_t end) const
{
    // Beats are measured as they are found, unless the mode wants each measured at its own position.
    const bool beatsToo = m_mode == MarkerMode::Measured;
    const uint32_t want = beatsToo ? Transient | Beat : Transient;
    const uint32_t skip = beatsToo ? Deleted | Measured : Deleted | Measured | Beat;

    TMarkerNode* marker = previous ? Next(previous) : First();
    while (marker && !(marker->Matches(want, skip) && marker->position < end))
        marker = Next(marker);
    return marker;
}

void CMarkerStore::Emit(CBeatList& beats, int64_t cutoff)
{
    const int64_t limit = cutoff - m_emitMargin;
    const int64_t origin = m_mode == MarkerMode::Unthinned ? m_startPosition : 0;
    for (TMarkerNode* marker = First(); marker; marker = Next(marker))
    {
        if (marker->position >= limit)
            continue;

        // The cursor must be passed strictly, so of several markers at one position only the first
        // is emitted.
        if (marker->Matches(m_emittedFlags, Deleted) && marker->position > m_emitCursor)
        {
            m_emitCursor = marker->position;
            m_lastEmitted = {marker->position - origin, GetKindBits(*marker), marker->sound, marker->rise};
            beats.Append(m_lastEmitted);
        }
        // Markers that did not qualify go as well, since the limit has passed them.
        marker->Delete();
    }
    m_insertionFloor = limit;
}

void CMarkerStore::PurgeDeleted()
{
    for (TMarkerNode* next = First(); next;)
    {
        // The successor is read first, because `FreeNode` reuses the marker's links for the free
        // list.
        TMarkerNode* marker = std::exchange(next, Next(next));
        if (marker->Has(Deleted))
            m_pool.FreeNode(marker);
    }
}

uint32_t CMarkerStore::GetKindBits(const TMarkerNode& marker) const
{
    uint32_t kind = marker.flags & (Beat | Grid | Transient | Protected | End);
    if ((m_mode != MarkerMode::Spectral && m_mode != MarkerMode::Graded) || !marker.Has(Beat))
        return kind;

    // A strong beat needs a transient that showed in at least five of the six bands; with four it
    // stays plain.
    if (marker.Has(Transient) && std::popcount(marker.bands) >= kBandsOfStrongBeat)
        kind |= BeatKind::Strong;
    return kind & BeatKind::Strong ? kind : kind | BeatKind::Plain;
}
