// The number and the size of the data buffers.

#include "AudioEffects/Core/AudioEffect.h"
#include "AudioEffects/Core/EffectOperations.h"
#include "AudioEffects/Core/SampleLayout.h"

namespace
{
int Saturated(int64_t bytes)
{
    return static_cast<int>(std::min<int64_t>(bytes, INT_MAX));
}
} // namespace

int CAudioEffect::CreateDataBuffers(int count, int bytes, TSampleLayout layout, bool allocate)
{
    bytes = std::max(bytes, 0);
    if (m_layouts.dataBuffer != Layout::Unset)
        layout = m_layouts.dataBuffer;

    if (FoldsToMono(m_format))
    {
        if (allocate && count == 1)
        {
            count = FoldedBufferCount(layout);
            bytes /= Layout::IsStereo(layout) ? 2 : 1;
        }
        layout &= ~Layout::StereoBit;
    }

    const int blockBytes = ReadProperty(*this, Property::BlockBytes);
    if (bytes > blockBytes)
        m_format.blockBytes = std::max(m_format.blockBytes, bytes);
    bytes = std::max(bytes, blockBytes);

    int64_t reserve = 0;
    if (m_latency.boundFrames > 0 && Layout::IsValid(layout))
        reserve = int64_t{m_latency.boundFrames} * Layout::FrameBytes(layout);
    if (m_format.createDataBuffers)
        reserve = std::max<int64_t>({reserve, GetLatencyBytes(true, false), GetMaxLatencyBytes(true)});

    return SetupDataBuffers(std::max(count, 1), Saturated(bytes + reserve), allocate);
}

int CAudioEffect::SetupDataBuffers(int count, int capacity, bool allocate)
{
    if (count < 1)
        return 0;

    const int oldCount = m_dataBuffers.Count();
    const int oldCapacity = oldCount > 0 ? m_dataBuffers[0].GetCapacityHint() : 0;
    count = std::min(count, CDataBufferList::kMaxCount);
    if (count == oldCount && capacity <= oldCapacity)
        return count;

    // Another thread's block would be left reading freed buffers. Each block sizes them for itself in any case.
    const CStreamClaim stream(m_streamLock, std::try_to_lock);
    if (!stream)
        return oldCount;

    // Buffers that have proved too small once get room to spare.
    const bool outgrown = oldCapacity > 0 && capacity > oldCapacity;
    const int target = outgrown ? Saturated(int64_t{capacity} * 2) : std::max(capacity, oldCapacity);

    m_dataBuffers.Resize(count);
    for (int index = 0; index < count; ++index)
    {
        m_dataBuffers[index].SetCapacityHint(target);
        if (allocate || index >= oldCount)
            m_dataBuffers[index].Allocate(target);
    }
    return count;
}

void CAudioEffect::EmptyDataBuffers()
{
    for (CAEDataBuffer& dataBuffer : m_dataBuffers)
        dataBuffer.Attach();
}

int CAudioEffect::RewindDataBuffers()
{
    // Not under the feet of another thread's calculation.
    if (const CStreamClaim stream{m_streamLock, std::try_to_lock})
    {
        for (CAEDataBuffer& dataBuffer : m_dataBuffers)
            dataBuffer.DropUnread();
    }
    return AE_ERR_MISSING;
}

bool CAudioEffect::HoldsInput() const
{
    return std::ranges::any_of(m_dataBuffers, [](const CAEDataBuffer& buffer) { return buffer.GetReadable() > 0; });
}

bool CAudioEffect::HasUnevenDataBuffers()
{
    const auto kept = [](const CAEDataBuffer& buffer) { return buffer.GetReadable() + buffer.GetHistoryBytes(); };
    return std::ranges::adjacent_find(m_dataBuffers, std::not_equal_to(), kept) != m_dataBuffers.end();
}
