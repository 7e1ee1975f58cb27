#pragma once

#include "Base/Buffer.h"

#include <new>

/// The first `count` values of a buffer that grows as needed and keeps its content. Throws `std::bad_alloc`, which
/// `ProcessStretchBlock` turns into its failure status.
inline std::span<float> Scratch(CBuffer<float>& buffer, int64_t count)
{
    if (count > buffer.Count() && !buffer.Grow(count + count / 2))
        throw std::bad_alloc();
    return {buffer.data(), static_cast<size_t>(count)};
}

/// The same for that many stereo frames.
inline std::span<float> ScratchFrames(CBuffer<float>& buffer, int64_t frames)
{
    return Scratch(buffer, 2 * frames);
}

inline int FrameCount(std::span<const float> stereo)
{
    return static_cast<int>(stereo.size() / 2);
}
