#include "AudioEffects/Core/DataBuffer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <deque>
#include <numeric>
#include <random>

namespace
{

TAEMarker Marker(MarkerType type, int64_t position)
{
    TAEMarker marker{};
    marker.type = type;
    marker.position = position;
    return marker;
}

int Append(CAEDataBuffer& buffer, int bytes, const std::vector<TAEMarker>& markers = {})
{
    uint8_t* room = buffer.BeginWrite(bytes);
    const int attached = buffer.ShiftMarkers(room, markers);
    EXPECT_EQ(buffer.EndWrite(room, bytes), bytes);
    return attached;
}

std::vector<int64_t> MarkersOf(const CAEDataBuffer& buffer, const uint8_t* block)
{
    std::vector<TAEMarker> markers(buffer.GetMarkersOfExternal(block, {}));
    buffer.GetMarkersOfExternal(block, markers);
    std::vector<int64_t> positions;
    for (const TAEMarker& marker : markers)
        positions.push_back(marker.position);
    return positions;
}

/// Does everything twice: to a data buffer and to a plain queue in which a beat is a mark on its byte.
class CQueueModel
{
public:
    void Write(int bytes, int beatAt)
    {
        uint8_t* room = m_buffer.BeginWrite(bytes);
        ASSERT_NE(room, nullptr);
        for (int i = 0; i < bytes; ++i)
        {
            room[i] = static_cast<uint8_t>(m_serial++ % 251);
            m_kept.push_back({room[i], i == beatAt});
        }
        if (beatAt < bytes)
            m_buffer.ShiftMarkers(room, std::array{Marker(MarkerType::Beat, beatAt)});
        ASSERT_EQ(m_buffer.EndWrite(room, bytes), bytes);
    }

    void Read(int bytes, int giveBack)
    {
        const uint8_t* block = m_buffer.Compact(bytes);
        ASSERT_EQ(block != nullptr, bytes <= Kept() - m_history);
        if (!block)
            return;

        std::vector<int64_t> beats;
        for (int i = 0; m_history + i < Kept(); ++i)
        {
            ASSERT_TRUE(i >= bytes || block[i] == m_kept[m_history + i].value);
            if (m_kept[m_history + i].beat)
                beats.push_back(i);
        }
        ASSERT_EQ(MarkersOf(m_buffer, block), beats);

        m_history += bytes;
        if (giveBack <= bytes && m_buffer.ConsumeExternal(block + bytes - giveBack, giveBack) == 0)
            m_history -= giveBack;
    }

    void Consume(int bytes)
    {
        const int count = bytes < 0 ? m_history : std::min(bytes, Kept());
        ASSERT_EQ(m_buffer.ConsumeRead(bytes), count);
        m_kept.erase(m_kept.begin(), m_kept.begin() + count);
        m_history = std::max(m_history - count, 0);
    }

    void Rewind() { ASSERT_EQ(m_buffer.DropUnread(), std::exchange(m_history, 0)); }
    bool Agrees() const
    {
        const int readable = Kept() - m_history;
        return m_buffer.GetHistoryBytes() == m_history && m_buffer.GetReadable() == readable &&
               m_buffer.GetOwnBytes() == readable;
    }

private:
    struct TByte
    {
        uint8_t value;
        bool beat;
    };

    int Kept() const { return static_cast<int>(m_kept.size()); }

    CAEDataBuffer m_buffer{64};
    std::deque<TByte> m_kept;
    int m_history = 0;
    int m_serial = 0;
};

} // namespace

TEST(DataBuffer, AgreesWithAPlainQueue)
{
    std::mt19937 random(1);
    const auto upTo = [&](int limit) { return static_cast<int>(random() % limit) + 1; };

    // Many short lives, because a block that has grown seldom wraps again.
    for (int life = 0; life < 300; ++life)
    {
        CQueueModel model;
        for (int step = 0; step < 150; ++step)
        {
            const int choice = upTo(20);
            const int bytes = upTo(30);
            if (choice <= 7)
                model.Write(bytes, upTo(60) - 1);
            else if (choice <= 14)
                model.Read(bytes, upTo(90));
            else if (choice <= 19)
                model.Consume(choice <= 16 ? CAEDataBuffer::kAllHistory : bytes);
            else
                model.Rewind();
            ASSERT_TRUE(!HasFailure() && model.Agrees()) << "life " << life << ", step " << step;
        }
    }
}

TEST(DataBuffer, RemembersAnUnderrunUntilItRewinds)
{
    CAEDataBuffer buffer(100);
    Append(buffer, 20);
    EXPECT_EQ(buffer.Compact(30), nullptr);
    EXPECT_TRUE(buffer.HasUnderrun());
    buffer.DropUnread();
    EXPECT_FALSE(buffer.HasUnderrun());
}

TEST(DataBuffer, ConsumesWholeFramesAndCarriesTheRest)
{
    CAEDataBuffer buffer;
    Append(buffer, 100);
    buffer.Compact(24);
    const TConsumeScale scale{.factor = 1.5f, .unit = 4};
    EXPECT_EQ(buffer.ConsumeRead(4, scale), 4);
    EXPECT_EQ(buffer.ConsumeRead(4, scale), 8);

    // 16 bytes are due but only 12 were read: the unread frame stays.
    EXPECT_EQ(buffer.ConsumeRead(12, scale), 12);
    EXPECT_EQ(buffer.GetReadable(), 76);
}

TEST(DataBuffer, KeepsMarkersInPlaceWhenTotalsRestart)
{
    CAEDataBuffer buffer;
    Append(buffer, 40, {Marker(MarkerType::Beat, 8), Marker(MarkerType::Beat, 48)});
    buffer.ConsumeRead(40);
    EXPECT_EQ(Append(buffer, 40, {Marker(MarkerType::Beat, 8), Marker(MarkerType::Beat, 16)}), 1);
    EXPECT_EQ(MarkersOf(buffer, buffer.Compact(40)), (std::vector<int64_t>{8, 16}));
}

TEST(DataBuffer, AttachesEachMarkerOnceAndNoneAfterTheDataEnd)
{
    using enum MarkerType;
    CAEDataBuffer buffer;
    EXPECT_EQ(Append(buffer, 8, {Marker(Bar, 8), Marker(LoopEnd, 8), Marker(MarkerType{3}, 8)}), 2);
    EXPECT_EQ(Append(buffer, 8, {Marker(Bar, 0), Marker(Beat, 0), Marker(Beat, 0), Marker(Named, 0)}), 2);
    EXPECT_EQ(Append(buffer, 8, {Marker(DataEnd, 4)}), 1);
    EXPECT_EQ(Append(buffer, 8, {Marker(Beat, 4)}), 0);
}

TEST(DataBuffer, ReadsWhatIsGivenBackFirstAndKeepsTheMarkersOfTheRest)
{
    CAEDataBuffer buffer(32);
    uint8_t* room = buffer.BeginWrite(24);
    std::iota(room, room + 24, uint8_t{0});
    buffer.ShiftMarkers(room, std::array{Marker(MarkerType::Beat, 20)});
    buffer.EndWrite(room, 24);
    buffer.Compact(16); // 16 to 23 stay unread.

    // More than the block holds, so that it has to grow.
    uint8_t* returned = buffer.BeginUnread(30);
    ASSERT_NE(returned, nullptr);
    std::fill_n(returned, 30, uint8_t{99});
    EXPECT_EQ(buffer.GetHistoryBytes(), 0);
    EXPECT_EQ(buffer.GetReadable(), 38);
    EXPECT_EQ(buffer.GetOwnBytes(), 8);

    const uint8_t* all = buffer.Compact(38);
    EXPECT_EQ(std::vector(all, all + 31), [] {
        std::vector<uint8_t> expected(30, 99);
        expected.push_back(16);
        return expected;
    }());
    EXPECT_EQ(MarkersOf(buffer, all), (std::vector<int64_t>{34}));
}
