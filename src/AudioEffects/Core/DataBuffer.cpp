/*
 * Queues the bytes of a stream in one block that is used as a ring, yet hands them out in
 * contiguous pieces. `BeginWrite` and `EndWrite` append, `Compact` lends the next unread bytes and
 * counts them as history, and `ConsumeRead` finally drops the oldest. In between,
 * `ConsumeExternal` and `DropUnread` can make history readable again, and `BeginUnread` puts bytes
 * in front of the unread ones. Changes that move or drop bytes void the current loan, and changes
 * to the readable count end by publishing the figure that other threads read.
 */
#include "AudioEffects/Core/DataBuffer.h"

#include "AudioEffects/Core/Parameter.h"

#include <TempoPitch/Status.h>

#include <cmath>
#include <cstring>
#include <functional>

namespace
{

bool IsScaled(const TConsumeScale& scale)
{
    return std::abs(scale.factor - 1.0) >= kValueTolerance;
}

int Saturate(int64_t bytes)
{
    return static_cast<int>(std::min<int64_t>(bytes, INT_MAX));
}

/// The capacity hint, doubled until it reaches `target`.
int DoubleUntil(int hint, int target)
{
    // Counts in 64 bits, so that doubling cannot overflow before it is saturated. A hint of 1024
    // and a target of 5000 give 8192.
    int64_t doubled = hint > 0 ? hint : std::max(target / 2, 1);
    while (doubled < target)
        doubled *= 2;
    return Saturate(doubled);
}

bool Contains(std::span<const uint8_t> outer, const uint8_t* begin, const uint8_t* end)
{
    // `std::less` orders pointers into unrelated memory too, which a plain `<` need not do. A
    // position at the very end counts as inside.
    return !std::less()(begin, outer.data()) && !std::less()(outer.data() + outer.size(), end);
}

} // namespace

void CAEDataBuffer::Allocate(int size)
{
    if (!m_block.empty() || size < 1)
        return;

    m_capacityHint = std::max(m_capacityHint, size);
    CBuffer<uint8_t> block;
    if (block.Allocate(m_capacityHint, MemoryKind::Data))
        Attach(std::move(block));
}

void CAEDataBuffer::Attach(CBuffer<uint8_t> block)
{
    // An empty argument keeps the present block and only empties it. The stream totals and the
    // markers are left as they are.
    if (!block.empty())
        m_block = std::move(block);

    SetLinear(0, 0);
    m_history = m_returned = 0;
    m_lent = {};
    m_underrun = false;
    PublishOwnBytes();
}

void CAEDataBuffer::Release()
{
    m_block.Release();
    SetLinear(0, 0);
    m_history = m_returned = 0;
    m_lent = {};
    PublishOwnBytes();
}

void CAEDataBuffer::Free()
{
    Release();
    // `Release` leaves these alone, so after it alone the stream positions carry on from where
    // they were.
    m_written = m_windowStart = m_windowEnd = 0;
    ClearFlags(DataBufferFlag::UntilFreed);
    DestroyMarkerList();
}

int CAEDataBuffer::Grow(int minSize)
{
    // Done even when the size suffices, as closing the gap may already give the writer enough room
    // at the end.
    Linearise();
    int target = std::max(minSize, m_capacityHint);
    if (target <= GetSize())
        return AE_OK;

    // A first block gets just the target, while an existing one grows by doubling, so that
    // repeated small writes do not reallocate each time.
    if (!m_block.empty())
        target = m_capacityHint = DoubleUntil(m_capacityHint, target);
    if (m_block.Grow(target, MemoryKind::Data))
        return AE_OK;

    Release();
    return AE_ERR_MISSING;
}

uint8_t* CAEDataBuffer::BeginWrite(int bytes, int expected)
{
    if (bytes < 1)
        return nullptr;

    if (Kept() == 0)
        SetLinear(0, 0);

    const bool fitsAtEnd = !m_wrapped && GetSize() - m_end >= bytes;
    // In a block of 1000 with bytes at [600, 900), a write of 200 does not fit at the end but does
    // fit in the gap of 600, so it wraps to offset 0. A write of 700 goes to `Grow`, where joining
    // alone is enough if the hint is no higher than 1000.
    if (!fitsAtEnd && Gap() > bytes)
    {
        m_wrapped = true;
    }
    else if (!fitsAtEnd)
    {
        // The expectation covers a whole calculation, so it counts for its first write only.
        const int room = m_position > 0 ? bytes : std::max(bytes, expected);
        if (Grow(Saturate(int64_t{room} + Kept())) < 0 || GetSize() - m_end < bytes)
            return nullptr;
    }
    return m_block.data() + WriteOffset();
}

int CAEDataBuffer::EndWrite(const uint8_t* position, int bytes)
{
    // Only the place that `BeginWrite` would write to now is accepted. For another pointer nothing
    // is committed.
    if (position != m_block.data() + WriteOffset())
        return 0;

    // A caller may commit less than it asked room for. The clamp keeps the count within the
    // region's free space.
    const int committed = std::clamp(bytes, 0, m_wrapped ? Gap() : GetSize() - m_end);
    (m_wrapped ? m_lowerBytes : m_end) += committed;
    m_written += committed;
    if (TestFlags(DataBufferFlag::Tracking))
        m_position = Saturate(int64_t{std::max(m_position, 0)} + committed);
    PublishOwnBytes();
    return committed;
}

int CAEDataBuffer::Write(const uint8_t* source, int bytes, uint32_t tag)
{
    if (!source || bytes < 1)
        return AE_ERR_NULL_ARGUMENT;

    uint8_t* room = BeginWrite(bytes);
    if (!room)
        return AE_ERR_MISSING;

    std::memcpy(room, source, bytes);
    m_tag = tag;
    return EndWrite(room, bytes) == bytes ? AE_OK : AE_ERR_MISSING;
}

uint8_t* CAEDataBuffer::Compact(int bytes)
{
    m_lent = {};
    if (m_block.empty() || bytes < 1)
        return nullptr;

    if (GetReadable() < bytes)
    {
        m_underrun = true;
        return nullptr;
    }

    // Only a stretch that crosses the wrap has to be joined. One that lies wholly in either region
    // is lent where it is.
    if (m_history < UpperBytes() && m_history + bytes > UpperBytes())
        JoinAcrossWrap(bytes);

    m_lent = {m_block.data() + ReadOffset(), static_cast<size_t>(bytes)};
    m_history += bytes;
    PublishOwnBytes();
    return m_lent.data();
}

int CAEDataBuffer::ConsumeExternal(const uint8_t* position, int bytes)
{
    if (!position || bytes < 1)
        return AE_ERR_BAD_ARGUMENT;
    if (m_block.empty())
        return AE_ERR_NOT_READY;
    if (!m_lent.data() || !Contains(m_lent, position, position))
        return AE_ERR_NULL_ARGUMENT;
    if (!Owns(m_lent))
        return AE_ERR_FAILED;

    const int stillLent = static_cast<int>(position - m_lent.data());
    // What lies behind `position` becomes unread again. With a history of 500 and 200 bytes lent,
    // a position 150 into the loan gives 50 back and leaves a history of 450.
    m_history = std::max(m_history - (GetExternalSize() - stillLent), 0);
    m_lent = m_lent.first(stillLent);
    PublishOwnBytes();
    return AE_OK;
}

int CAEDataBuffer::DropUnread()
{
    m_lent = {};
    m_underrun = false;
    const int history = std::exchange(m_history, 0);
    PublishOwnBytes();
    return history;
}

uint8_t* CAEDataBuffer::BeginUnread(int bytes)
{
    if (bytes < 1)
        return nullptr;

    // The history goes first, so that the returned bytes can stand directly before the unread
    // ones.
    DropOldest(m_history);
    DropMarkersBefore(OldestPosition());
    const int unread = Kept();
    if (Grow(Saturate(int64_t{unread} + bytes)) < 0)
        return nullptr;

    uint8_t* block = m_block.data();
    std::memmove(block + bytes, block, unread);
    SetLinear(0, unread + bytes);
    // With 300 unread bytes and 100 given back, 400 are readable, but only 300 count as the
    // buffer's own.
    m_returned = Saturate(int64_t{std::min(m_returned, unread)} + bytes);

    // The unread bytes, and the markers among them, come that much later in the stream.
    m_written += bytes;
    if (m_markers)
        for (TAEMarker& marker : *m_markers)
            marker.position += bytes;
    PublishOwnBytes();
    return block;
}

int CAEDataBuffer::ConsumeRead(int bytes, const TConsumeScale& scale)
{
    if (m_block.empty())
        return 0;

    // A negative count takes exactly the history and skips the scaling. Any other count may reach
    // into the unread bytes, but not past what is kept.
    int count = bytes < 0 ? m_history : std::min(ScaleCount(bytes, scale), Kept());

    // A scaled count can be one frame too high; the frame that nobody has read yet must not be lost to rounding.
    const int unread = count - m_history;
    // With a unit of 8 and a history of 800, a scaled count of 808 drops only 800.
    if ((IsScaled(scale) || scale.varies) && unread > 0 && unread <= scale.unit && count > scale.unit)
        count -= scale.unit;

    // The window is the stretch between the oldest position before the drop and the one after it,
    // so the two must be read on either side of `DropOldest`.
    m_windowStart = OldestPosition();
    DropOldest(count);
    m_returned = std::min(m_returned, GetReadable());
    m_windowEnd = OldestPosition();
    DropMarkersBefore(m_windowEnd);
    if (Kept() == 0)
        RestartTotals();
    PublishOwnBytes();
    return count;
}

int CAEDataBuffer::SetExternalBlock(std::span<uint8_t> block)
{
    const std::span<uint8_t> previous = std::exchange(m_lent, block);
    return !previous.data() || Owns(previous) ? AE_OK : AE_ERR_MISSING;
}

void CAEDataBuffer::StartPositionTracking()
{
    m_windowStart = OldestPosition();
    m_position = 0;
    SetFlags(DataBufferFlag::Tracking);
}

void CAEDataBuffer::StopPositionTracking()
{
    m_position = -1;
    ClearFlags(DataBufferFlag::Tracking);
}

bool CAEDataBuffer::Owns(std::span<const uint8_t> bytes) const
{
    return Contains(m_block, bytes.data(), bytes.data() + bytes.size());
}

// Sets only the bookkeeping; moving the bytes to match is up to the caller.
void CAEDataBuffer::SetLinear(int start, int end)
{
    m_start = start;
    m_end = end;
    m_lowerBytes = 0;
    m_wrapped = false;
}

// Closes the gap and then turns the two regions round in place, so that no memory is needed.
void CAEDataBuffer::Linearise()
{
    uint8_t* block = m_block.data();
    if (Kept() > 0)
    {
        // With the older bytes at [6, 9) and the newer at [0, 2), the older move to [2, 5). The
        // rotation then puts them at [0, 3) and the newer at [3, 5).
        std::memmove(block + m_lowerBytes, block + m_start, UpperBytes());
        std::rotate(block, block + m_lowerBytes, block + Kept());
    }
    SetLinear(0, Kept());
    m_lent = {};
}

// Brings the next `bytes` unread bytes, which straddle the wrap, into one region with as little copying as it can.
void CAEDataBuffer::JoinAcrossWrap(int bytes)
{
    uint8_t* block = m_block.data();
    const int upperUnread = UpperBytes() - m_history;
    const int missing = bytes - upperUnread;
    // First choice: the unread tail of the upper region moves in front of the lower one. With 50
    // such bytes and 200 below, the lower region becomes 250 bytes long and the next read starts
    // at offset 0.
    if (upperUnread <= Gap())
    {
        std::memmove(block + upperUnread, block, m_lowerBytes);
        m_end -= upperUnread;
        std::memcpy(block, block + m_end, upperUnread);
        m_lowerBytes += upperUnread;
        if (UpperBytes() == 0)
            SetLinear(0, m_lowerBytes);
    }
    else if (missing <= GetSize() - m_end)
    {
        // Second choice: the missing bytes are appended to the upper region, and the rest of the
        // lower one closes up to offset 0.
        std::memcpy(block + m_end, block, missing);
        m_end += missing;
        m_lowerBytes -= missing;
        std::memmove(block, block + missing, m_lowerBytes);
    }
    else
    {
        Linearise();
    }
}

// Whole units of input for `bytes` of output; the fraction left over is carried to the next call.
int CAEDataBuffer::ScaleCount(int bytes, const TConsumeScale& scale)
{
    if (!IsScaled(scale))
        return bytes;

    const double exact = bytes * static_cast<double>(scale.factor) + m_scaleCarry;
    // Written as a negated range test, so that a result that is not a number falls through to 0.
    // The carry stays as it was.
    if (!(exact > 0.0 && exact < INT_MAX))
        return exact > 0.0 ? INT_MAX : 0;

    const int unit = std::max(scale.unit, 1);
    // With a factor of 1.5 and a unit of 4, 102 bytes make 153, which gives 152 and carries 1. The
    // next 102 make 154, which gives 152 and carries 2.
    const int whole = static_cast<int>(exact) / unit * unit;
    m_scaleCarry = exact - whole;
    return whole;
}

void CAEDataBuffer::DeferOwnBytes(bool deferred)
{
    m_ownBytesDeferred = deferred;
    PublishOwnBytes();
}

void CAEDataBuffer::PublishOwnBytes()
{
    if (m_ownBytesDeferred)
        return;
    const int readable = GetReadable();
    // The limit keeps the figure from going negative when fewer bytes are readable than were
    // returned.
    m_ownBytes.Store(readable - std::min(m_returned, readable));
}

void CAEDataBuffer::DropOldest(int bytes)
{
    // Once the upper region is gone, the lower one is all that is left. Dropping 350 bytes from
    // 300 above and 200 below leaves [50, 200).
    if (m_wrapped && bytes >= UpperBytes())
        SetLinear(bytes - UpperBytes(), m_lowerBytes);
    else
        m_start += bytes;

    // The oldest bytes are the history, so the drop uses that up before it touches unread bytes.
    m_history = std::max(m_history - bytes, 0);
    m_lent = {};
}
