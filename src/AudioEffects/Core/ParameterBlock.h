#pragma once

#include "Base/Buffer.h"

/// The bytes of a parameter buffer. A block that grows keeps spare room, so that appending takes linear time.
class CParameterBlock
{
public:
    int Size() const { return m_size; }
    std::span<uint8_t> Bytes() { return {m_room.data(), static_cast<size_t>(m_size)}; }
    std::span<const uint8_t> Bytes() const { return {m_room.data(), static_cast<size_t>(m_size)}; }

    /// Cuts the content or pads it with zeros; a size below 1 leaves none. False, and unchanged, without memory.
    [[nodiscard]] bool Resize(int64_t size) { return ResizeAndWrite(size, 0, {}); }

    /// The same, and puts `source` at `start`. The source must fit, and may lie in this block.
    [[nodiscard]] bool ResizeAndWrite(int64_t size, int64_t start, std::span<const uint8_t> source);

    void Release() { *this = {}; }

private:
    CBuffer<uint8_t> m_room; ///< All zeros from `m_size` on.
    int m_size = 0;
};
