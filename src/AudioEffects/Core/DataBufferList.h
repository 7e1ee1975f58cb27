#pragma once

#include "AudioEffects/Core/DataBuffer.h"

#include <TempoPitch/ChannelSet.h>

#include <array>
#include <atomic>

/// An effect's data buffers, one for each channel. They never move, so other threads may ask for counts without a lock.
class CDataBufferList
{
public:
    static constexpr int kMaxCount = CAEChannelSet::kMaxChannels;

    int Count() const { return m_count.load(std::memory_order_relaxed); }

    /// Adds empty buffers, or frees those at the end.
    void Resize(int count)
    {
        for (int index = count; index < Count(); ++index)
            m_buffers[index] = CAEDataBuffer();
        m_count.store(count, std::memory_order_relaxed);
    }

    CAEDataBuffer& operator[](int index) { return m_buffers[index]; }
    bool empty() const { return Count() == 0; }
    CAEDataBuffer* begin() { return m_buffers.data(); }
    CAEDataBuffer* end() { return m_buffers.data() + Count(); }
    const CAEDataBuffer* begin() const { return m_buffers.data(); }
    const CAEDataBuffer* end() const { return m_buffers.data() + Count(); }

private:
    std::array<CAEDataBuffer, kMaxCount> m_buffers;
    std::atomic<int> m_count = 0;
};
