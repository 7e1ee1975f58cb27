#pragma once

#include "Base/Buffer.h"

#include <TempoPitch/Marker.h>

#include <atomic>
#include <optional>
#include <span>
#include <vector>

namespace DataBufferFlag
{
inline constexpr uint8_t Tracking = 0x04;
inline constexpr uint8_t UntilFreed = 0x08; ///< For the buffer's user; `Free` clears it.
} // namespace DataBufferFlag

/// How a number of output bytes translates into the input that they used up.
struct TConsumeScale
{
    float factor = 1.0f;
    bool varies = false; ///< The factor is only an estimate.
    int unit = 1;        ///< Bytes of one frame.
};

/// A count that one thread changes and any thread may read. A copy takes the value.
class CSharedCount
{
public:
    CSharedCount() = default;
    CSharedCount(const CSharedCount& other) : m_value(other.Load()) {}
    CSharedCount& operator=(const CSharedCount& other)
    {
        Store(other.Load());
        return *this;
    }

    int Load() const { return m_value.load(std::memory_order_relaxed); }
    void Store(int value) { m_value.store(value, std::memory_order_relaxed); }

private:
    std::atomic<int> m_value = 0;
};

enum class MarkerPositions
{
    Absolute,
    Relative,
};

/// One channel of an effect's input: a byte queue that hands out contiguous blocks, with the markers of its stream.
///
/// Bytes that were handed out stay as history, which can be made readable again, until `ConsumeRead` drops them.
/// The kept bytes lie in one region of the block or, once the writer has wrapped, in two. It takes no lock: one thread
/// at a time works on it, and only `GetOwnBytes` may be asked from another.
class CAEDataBuffer
{
public:
    /// As the count of `ConsumeRead`: exactly the history.
    static constexpr int kAllHistory = -1;
    /// As the end of `GetMarkers`.
    static constexpr int64_t kOpenEnd = -1;

    explicit CAEDataBuffer(int size = 0) { Allocate(size); }

    /// Gives a buffer that has no block one of at least `size` bytes and the capacity hint.
    void Allocate(int size);
    /// Empties the buffer and, when given a block, uses that from here on.
    void Attach(CBuffer<uint8_t> block = {});
    /// Frees the block.
    void Release();
    /// Frees the block and forgets the stream's totals and markers.
    void Free();
    /// Joins the two regions and makes the block at least `minSize` bytes. On failure the data are lost.
    int Grow(int minSize);

    int GetSize() const { return m_block.Count(); }
    int GetCapacityHint() const { return m_capacityHint; }
    void SetCapacityHint(int bytes) { m_capacityHint = bytes; }
    int GetReadable() const { return Kept() - m_history; }
    /// The readable bytes less those that came back through `BeginUnread` and are carried on, which were read ahead by
    /// someone else and delay nothing of this buffer's own. As they stood when the last change was complete, or when
    /// the last block ended, so that another thread learns a count that held at one moment.
    int GetOwnBytes() const { return m_ownBytes.Load(); }
    /// While a block works on the buffer, `GetOwnBytes` keeps what it was before; the block's end brings it up to date.
    void DeferOwnBytes(bool deferred);
    int GetHistoryBytes() const { return m_history; }
    /// The tag of the last `Write`.
    uint32_t GetTag() const { return m_tag; }
    /// Whether `Compact` has asked for more than there was, since the last rewind or emptying.
    bool HasUnderrun() const { return m_underrun; }

    /// Room for `bytes` bytes, or null. Should the block have to grow, it grows for `expected` bytes.
    uint8_t* BeginWrite(int bytes, int expected = 0);
    /// Commits what was written at the answer of `BeginWrite`, and answers how many bytes that were.
    int EndWrite(const uint8_t* position, int bytes);
    /// Appends a copy. Answers a status.
    int Write(const uint8_t* source, int bytes, uint32_t tag = 0);

    /// Lends the next `bytes` unread bytes in one piece, valid until the next change. Null when there are fewer.
    uint8_t* Compact(int bytes);
    /// Takes the lent block back from `position` on. Answers a status.
    int ConsumeExternal(const uint8_t* position, int bytes);
    /// Rewinds: the whole history becomes readable again. Answers its length.
    int DropUnread();
    /// Room for `bytes` bytes that a reader gives back, in front of the unread ones, so that they are read next. The
    /// history goes. Null when the block cannot grow, which loses the data as `Grow` does.
    uint8_t* BeginUnread(int bytes);
    /// Drops the oldest `bytes` bytes, scaled, with their markers. Answers how many went.
    int ConsumeRead(int bytes, const TConsumeScale& scale = {});

    uint8_t* GetExternalBlock() const { return m_lent.data(); }
    int GetExternalSize() const { return static_cast<int>(m_lent.size()); }
    /// Records another lent block. Fails, having done so, when the previous one was not part of this buffer.
    int SetExternalBlock(std::span<uint8_t> block);

    void StartPositionTracking();
    void StopPositionTracking();
    /// The bytes committed since tracking started; -1 when it is off or there is no block.
    int GetPosition() const { return m_block.empty() ? -1 : m_position; }

    void SetFlags(uint8_t flags) { m_flags |= flags; }
    void ClearFlags(uint8_t flags) { m_flags &= static_cast<uint8_t>(~flags); }
    bool TestFlags(uint8_t flags) const { return (m_flags & flags) != 0; }

    void CreateMarkerList() { m_markers.emplace(); }
    void DestroyMarkerList() { m_markers.reset(); }
    /// Attaches markers, in bytes from `position`, to the block being written there. Answers how many were new.
    int ShiftMarkers(const uint8_t* position, std::span<const TAEMarker> markers);
    /// Counts the markers between two stream positions, both included, and copies as many as fit into `out`.
    int GetMarkers(int64_t from, int64_t to, std::span<TAEMarker> out, MarkerPositions positions) const;
    /// The markers from the start of the lent `block` on, relative to it.
    int GetMarkersOfExternal(const uint8_t* block, std::span<TAEMarker> out) const;
    /// The markers of the stretch that the last `ConsumeRead` dropped, relative to it.
    int GetMarkersOfWindow(std::span<TAEMarker> out) const;

private:
    int UpperBytes() const { return m_end - m_start; }
    int Kept() const { return UpperBytes() + m_lowerBytes; }
    int Gap() const { return m_start - m_lowerBytes; }
    int WriteOffset() const { return m_wrapped ? m_lowerBytes : m_end; }
    int ReadOffset() const
    {
        return m_wrapped && m_history >= UpperBytes() ? m_history - UpperBytes() : m_start + m_history;
    }
    int64_t OldestPosition() const { return m_written - Kept(); }
    bool Owns(std::span<const uint8_t> bytes) const;

    void SetLinear(int start, int end);
    void Linearise();
    void JoinAcrossWrap(int bytes);
    int ScaleCount(int bytes, const TConsumeScale& scale);
    void DropOldest(int bytes);
    void DropMarkersBefore(int64_t position);
    void RestartTotals();
    /// Ends every change that moves the readable or the returned bytes.
    void PublishOwnBytes();

    CBuffer<uint8_t> m_block;
    int m_capacityHint = 0;

    // The older bytes are [m_start, m_end); after a wrap the newer ones are [0, m_lowerBytes).
    int m_start = 0;
    int m_end = 0;
    int m_lowerBytes = 0;
    bool m_wrapped = false;
    int m_history = 0;  ///< How many of the kept bytes, oldest first, were handed out.
    int m_returned = 0; ///< The backlog that `BeginUnread` took in. A reader keeps it by reading as much as it adds.
    CSharedCount m_ownBytes;
    bool m_ownBytesDeferred = false;
    std::span<uint8_t> m_lent;

    int64_t m_written = 0; ///< The stream position of the next byte written.
    int64_t m_windowStart = 0;
    int64_t m_windowEnd = 0;
    std::optional<std::vector<TAEMarker>> m_markers;

    int m_position = -1;
    double m_scaleCarry = 0.0;
    uint32_t m_tag = 0;
    uint8_t m_flags = 0;
    bool m_underrun = false;
};
