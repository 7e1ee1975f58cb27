#include "AudioEffects/Core/ParameterBuffer.h"

#include <tuple>

namespace
{
/// Copies as many of `bytes` bytes as the block has from `start` on, and answers how many that were.
int CopyOut(std::span<const uint8_t> block, int64_t start, void* destination, int bytes)
{
    const int64_t count = std::min<int64_t>(bytes, std::ssize(block) - start);
    if (!destination || count < 1)
        return 0;

    MyMemCopy(destination, block.data() + start, static_cast<size_t>(count));
    return static_cast<int>(count);
}

int64_t ByteOffset(int index, int elementSize)
{
    return int64_t{std::max(index, 0)} * std::max(elementSize, 0);
}
} // namespace

CAudioParameterBuffer::CAudioParameterBuffer(TEffectID owner, const TBufferSpec& spec, int elementSize)
    : CAudioParameter(owner, spec.id, spec.name, spec.flags), m_elementSize(elementSize)
{
    if (!m_data.Allocate(ByteOffset(spec.count, elementSize)))
        return;

    const int64_t defaultBytes = ByteOffset(spec.defaultCount, elementSize);
    if (spec.defaultData && defaultBytes <= INT_MAX)
        SetDefaultData(spec.defaultData, static_cast<int>(defaultBytes));
    ApplyDefault();
}

uint8_t* CAudioParameterBuffer::GetData(int minElements, BufferCopy copy)
{
    if (!m_data.Grow(ByteOffset(minElements, m_elementSize)))
        return nullptr;
    return copy == BufferCopy::Data ? m_data.data() : m_pending.data();
}

int CAudioParameterBuffer::Grow(int bytes)
{
    std::ignore = m_data.Grow(int64_t{m_data.Count()} + bytes); // The size tells how it went.
    return m_data.Count();
}

int CAudioParameterBuffer::WriteData(const void* source, int bytes, int index, int elementSize, bool resize,
                                     BufferCopy copy)
{
    const int64_t start = ByteOffset(index, elementSize);
    const int64_t needed = start + bytes;
    if (!source || bytes < 0 || needed < 1)
        return 0;

    CBuffer<uint8_t>& target = copy == BufferCopy::Data ? m_data : m_pending;
    if (needed == target.Count() || (needed < target.Count() && !resize))
    {
        MyMemCopy(target.data() + start, source, bytes);
        return bytes;
    }

    // The source may lie in the old block, which therefore goes last.
    CBuffer<uint8_t> block;
    if (!block.Allocate(needed))
        return 0;
    if (copy == BufferCopy::Data)
        CopyOut(target, 0, block.data(), block.Count());
    MyMemCopy(block.data() + start, source, bytes);
    target = std::move(block);
    return bytes;
}

int CAudioParameterBuffer::ReadData(void* destination, int bytes, int index, int elementSize) const
{
    return CopyOut(m_data, ByteOffset(index, elementSize), destination, bytes);
}

int CAudioParameterBuffer::SetDefaultData(const void* source, int bytes)
{
    if (!m_default.Allocate(bytes) || !source)
        return 0;

    MyMemCopy(m_default.data(), source, bytes);
    return bytes;
}

int CAudioParameterBuffer::ReadDefaultData(void* destination, int bytes) const
{
    return CopyOut(m_default, 0, destination, bytes);
}

void CAudioParameterBuffer::ApplyDefault()
{
    std::ranges::fill(m_data, 0);
    ReadDefaultData(m_data.data(), m_data.Count());
}
