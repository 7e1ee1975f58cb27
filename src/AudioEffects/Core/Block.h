#pragma once

#include <TempoPitch/ChannelSet.h>

#include <algorithm>

/// The block of a calculation: a channel set or, without one, a buffer as the only channel.
struct TBlock
{
    static constexpr int kMinBytes = 4;
    static constexpr int kUnknownLength = -1;

    uint8_t* buffer;
    int bytes; ///< Of each channel.
    CAEChannelSet* channels;

    int ChannelCount() const { return channels ? channels->CountChannels() : (buffer ? 1 : 0); }
    uint8_t* Channel(int index) const { return channels ? channels->GetChannel(index) : (index ? nullptr : buffer); }
};

/// Narrows a block to the part behind its first bytes, for the length of a scope. It may be nested.
class CBlockTail
{
public:
    CBlockTail(const TBlock& whole, int skipBytes)
        : block{whole.buffer ? whole.buffer + skipBytes : nullptr, whole.bytes - skipBytes, whole.channels},
          m_skipBytes(skipBytes)
    {
        Shift(skipBytes);
    }
    CBlockTail(const CBlockTail&) = delete;
    CBlockTail& operator=(const CBlockTail&) = delete;
    ~CBlockTail() { Shift(-m_skipBytes); }

    const TBlock block;

private:
    void Shift(int bytes) const
    {
        if (!block.channels)
            return;
        for (uint8_t*& channel : block.channels->channels)
            channel = channel ? channel + bytes : nullptr;
        block.channels->bytesPerChannel -= bytes;
        block.channels->offset += bytes;
    }

    int m_skipBytes;
};

/// Narrows a block to whole frames, for the length of a scope. What is left of a frame at its end becomes silence: a
/// stream that took it in would read every later sample across a boundary, as noise or as no number at all.
class CWholeFrames
{
public:
    CWholeFrames(const TBlock& given, int frameBytes)
        : block{given.buffer, Whole(given.bytes, frameBytes), given.channels}, m_givenBytes(given.bytes)
    {
        for (int index = 0; index < CAEChannelSet::kMaxChannels && block.bytes < m_givenBytes; ++index)
            if (uint8_t* channel = block.Channel(index))
                std::fill(channel + block.bytes, channel + m_givenBytes, uint8_t{0});
        if (block.channels)
            block.channels->bytesPerChannel = block.bytes;
    }
    CWholeFrames(const CWholeFrames&) = delete;
    CWholeFrames& operator=(const CWholeFrames&) = delete;
    ~CWholeFrames()
    {
        if (block.channels)
            block.channels->bytesPerChannel = m_givenBytes;
    }

    /// `bytes` rounded down to whole frames; as it is when the frame is not known.
    static int Whole(int bytes, int frameBytes)
    {
        return bytes > 0 && frameBytes > 0 ? bytes / frameBytes * frameBytes : bytes;
    }

    const TBlock block;

private:
    int m_givenBytes;
};
