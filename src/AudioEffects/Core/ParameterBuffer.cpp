/*
 * Keeps an array parameter as raw bytes in three stores: the data, a default to refill it from,
 * and a pending copy that writers can fill beforehand. Callers address elements, which turn into
 * 64-bit byte offsets; reads are cut to what the block holds, and writes grow it. Nothing here
 * moves the pending copy into the data.
 */
#include "AudioEffects/Core/ParameterBuffer.h"

#include <tuple>

namespace
{
/// Copies as many of `bytes` bytes as the block has from `start` on, and answers how many that were.
int CopyOut(std::span<const uint8_t> block, int64_t start, void* destination, int bytes)
{
    // Goes negative when the start lies beyond the end, and the check below then answers 0: a
    // 10-byte block read from 8 for 4 bytes gives 2, and from 12 gives 0.
    const int64_t count = std::min<int64_t>(bytes, std::ssize(block) - start);
    if (!destination || count < 1)
        return 0;

    MyMemCopy(destination, block.data() + start, static_cast<size_t>(count));
    return static_cast<int>(count);
}

int64_t ByteOffset(int index, int elementSize)
{
    // Widened before multiplying, so large indices cannot overflow an int; negative arguments
    // count as 0.
    return int64_t{std::max(index, 0)} * std::max(elementSize, 0);
}
} // namespace

CAudioParameterBuffer::CAudioParameterBuffer(TEffectID owner, const TBufferSpec& spec, int elementSize)
    : CAudioParameter(owner, spec.id, spec.name, spec.flags), m_elementSize(elementSize)
{
    if (!m_data.Resize(ByteOffset(spec.count, elementSize)))
        return;

    const int64_t defaultBytes = ByteOffset(spec.defaultCount, elementSize);
    if (spec.defaultData && defaultBytes <= INT_MAX)
        SetDefaultData(spec.defaultData, static_cast<int>(defaultBytes));
    ApplyDefault();
}

uint8_t* CAudioParameterBuffer::GetData(int minElements, BufferCopy copy)
{
    // The larger of both sizes, so a small `minElements` never cuts the data.
    if (!m_data.Resize(std::max<int64_t>(m_data.Size(), ByteOffset(minElements, m_elementSize))))
        return nullptr;
    return (copy == BufferCopy::Data ? m_data : m_pending).Bytes().data();
}

int CAudioParameterBuffer::Grow(int bytes)
{
    std::ignore = m_data.Resize(int64_t{m_data.Size()} + bytes); // The size tells how it went.
    return m_data.Size();
}

int CAudioParameterBuffer::WriteData(const void* source, int bytes, int index, int elementSize, bool resize,
                                     BufferCopy copy)
{
    const int64_t start = ByteOffset(index, elementSize);
    const int64_t needed = start + bytes;
    if (!source || bytes < 0 || needed < 1)
        return 0;

    CParameterBlock& target = copy == BufferCopy::Data ? m_data : m_pending;
    // Eight bytes at index 3 of 4-byte elements start at 12 and need 20. With `resize` the block
    // ends at 20; otherwise a 64-byte block stays at 64.
    const int64_t size = resize ? needed : std::max<int64_t>(needed, target.Size());
    const std::span written(static_cast<const uint8_t*>(source), bytes);
    if (copy == BufferCopy::Data || size == target.Size())
        return target.ResizeAndWrite(size, start, written) ? bytes : 0;

    // A pending copy of another size starts afresh.
    CParameterBlock fresh;
    if (!fresh.ResizeAndWrite(size, start, written))
        return 0;
    target = std::move(fresh);
    return bytes;
}

int CAudioParameterBuffer::ReadData(void* destination, int bytes, int index, int elementSize) const
{
    return CopyOut(m_data.Bytes(), ByteOffset(index, elementSize), destination, bytes);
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
    // The default may be shorter than the data, so the rest has to be cleared.
    std::ranges::fill(m_data.Bytes(), 0);
    ReadDefaultData(m_data.Bytes().data(), m_data.Size());
}
