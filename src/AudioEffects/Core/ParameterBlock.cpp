/*
 * Resizes and fills a parameter block in one step, so that a failed allocation leaves the old
 * content whole.
 */
#include "AudioEffects/Core/ParameterBlock.h"

bool CParameterBlock::ResizeAndWrite(int64_t size, int64_t start, std::span<const uint8_t> source)
{
    if (size < 1)
    {
        Release();
        return true;
    }

    // The source may lie in the old room, which therefore goes last.
    CBuffer<uint8_t> other;
    if (size < m_size || size > m_room.Count())
    {
        // Growth asks for half as much again: from 100 bytes, 101 asks for 150 but 400 for just
        // 400. Shrinking moves to new room too, which drops the old bytes beyond the new end.
        const int64_t ample = size > m_size ? std::max(size, int64_t{m_size} + m_size / 2) : size;
        if (!other.Allocate(ample) && !other.Allocate(size))
            return false;
        MyMemCopy(other.data(), m_room.data(), static_cast<size_t>(std::min<int64_t>(size, m_size)));
        std::swap(m_room, other);
    }

    m_size = static_cast<int>(size);
    MyMemCopy(m_room.data() + start, source.data(), source.size());
    return true;
}
