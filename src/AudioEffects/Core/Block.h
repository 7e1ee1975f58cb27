#pragma once

#include <TempoPitch/ChannelSet.h>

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
