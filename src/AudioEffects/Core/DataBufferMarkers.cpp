/*
 * Keeps the list of markers that belong to a data buffer's content, with positions on the same
 * scale as m_written. ShiftMarkers moves a block's markers onto that scale and appends those that
 * CLatestMarkers takes for new. The three getters share one range filter, which can hand positions
 * back relative to its start. DropMarkersBefore trims the front of the list, and RestartTotals
 * moves the positions along when the scale restarts at 0.
 */
#include "AudioEffects/Core/DataBuffer.h"

namespace
{

bool IsMain(MarkerType type)
{
    return type == MarkerType::Beat || type == MarkerType::DataEnd || type == MarkerType::LoopEnd;
}

/// The newest marker of each kind. The host may repeat a marker with the next block, and this tells which are new.
class CLatestMarkers
{
public:
    void Note(const TAEMarker& marker)
    {
        if (IsMain(marker.type))
        {
            m_main = marker.position;
            m_mainType = marker.type;
        }
        else if (marker.type == MarkerType::Bar)
        {
            m_bar = marker.position;
        }
        else if (marker.type == MarkerType::Quarter)
        {
            m_quarter = marker.position;
        }
    }

    bool DataEnded() const { return m_mainType == MarkerType::DataEnd; }

    bool IsNew(const TAEMarker& marker, int attachedSoFar) const
    {
        if (marker.type == MarkerType::Bar)
            return marker.position > m_bar;
        if (marker.type == MarkerType::Quarter)
            return marker.position > m_quarter;
        // No latest position is kept for named markers, so each one counts as new; kinds that are
        // not handled here are refused.
        if (!IsMain(marker.type))
            return marker.type == MarkerType::Named;
        if (marker.position != m_main)
            return marker.position > m_main;

        // A beat and an end may share a position.
        const bool followsBeat = m_mainType == MarkerType::Beat;
        // Example: after a beat at 4096, another beat there is refused, and an end there is new
        // only once this call has attached two markers. After an end at 4096, a beat there is new.
        return marker.type == MarkerType::Beat ? !followsBeat : followsBeat && attachedSoFar >= 2;
    }

private:
    // -1 lets a marker at position 0 count as new.
    int64_t m_main = -1;
    int64_t m_bar = -1;
    int64_t m_quarter = -1;
    MarkerType m_mainType = MarkerType::Beat;
};

} // namespace

int CAEDataBuffer::ShiftMarkers(const uint8_t* position, std::span<const TAEMarker> markers)
{
    // Marker positions are relative to the block, so they can be based on m_written only if the
    // block starts exactly at the write position.
    if (position != m_block.data() + WriteOffset() || markers.empty())
        return 0;
    if (!m_markers)
        CreateMarkerList();

    CLatestMarkers latest;
    for (const TAEMarker& marker : *m_markers)
        latest.Note(marker);
    if (latest.DataEnded())
        return 0;

    int attached = 0;
    for (TAEMarker marker : markers)
    {
        // With 5000 written, a marker at 100 is stored at 5100. A sum that does not fit is skipped
        // before it can be compared.
        const bool overflows = __builtin_add_overflow(marker.position, m_written, &marker.position);
        if (overflows || !latest.IsNew(marker, attached))
            continue;

        m_markers->push_back(marker);
        latest.Note(marker);
        ++attached;
    }
    return attached;
}

int CAEDataBuffer::GetMarkers(int64_t from, int64_t to, std::span<TAEMarker> out, MarkerPositions positions) const
{
    if (!m_markers)
        return 0;

    std::ranges::fill(out, TAEMarker{});
    size_t count = 0;
    for (TAEMarker marker : *m_markers)
    {
        // Both ends are inclusive, and a negative `to` leaves the range open.
        if (marker.position < from || (to >= 0 && marker.position > to))
            continue;

        if (positions == MarkerPositions::Relative)
            marker.position -= from;
        if (count < out.size())
            out[count] = marker;
        // Matches are counted beyond the room in `out`: six matches with four slots fill four and
        // answer 6.
        ++count;
    }
    return static_cast<int>(count);
}

int CAEDataBuffer::GetMarkersOfExternal(const uint8_t* block, std::span<TAEMarker> out) const
{
    if (m_lent.empty() || block != m_lent.data())
        return 0;

    // With an oldest position of 1000, a history of 500 and an external size of 300, the block
    // starts at 1200.
    const int64_t blockStart = std::max<int64_t>(OldestPosition() + m_history - GetExternalSize(), 0);
    return GetMarkers(blockStart, kOpenEnd, out, MarkerPositions::Relative);
}

int CAEDataBuffer::GetMarkersOfWindow(std::span<TAEMarker> out) const
{
    return GetMarkers(m_windowStart, m_windowEnd, out, MarkerPositions::Relative);
}

void CAEDataBuffer::DropMarkersBefore(int64_t position)
{
    if (!m_markers)
        return;

    // Only the leading run goes, up to the first marker that stays.
    const auto stays = [position](const TAEMarker& marker) { return marker.position >= position; };
    m_markers->erase(m_markers->begin(), std::ranges::find_if(*m_markers, stays));
}

// Markers of audio that is still to come keep their distance from the write position.
void CAEDataBuffer::RestartTotals()
{
    // The count restarts even without a list. If it stood at 5000, a marker at 5100 moves to 100,
    // and one at 4900 to -100.
    const int64_t origin = std::exchange(m_written, 0);
    if (!m_markers)
        return;

    for (TAEMarker& marker : *m_markers)
        marker.position -= origin;
}
