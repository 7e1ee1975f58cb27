#pragma once

#include <TempoPitch/AudioFormat.h>
#include <TempoPitch/ChannelSet.h>

/// The bytes in `target` of the frames that take `count` bytes in `source`. Equal layouts leave the count as it is;
/// otherwise an invalid layout or a count below 1 gives 0.
constexpr int64_t ConvertPositionLayout(int64_t count, TSampleLayout target, TSampleLayout source)
{
    if (target == source)
        return count;
    if (count < 1 || !Layout::IsValid(target) || !Layout::IsValid(source))
        return 0;
    return count * Layout::FrameBytes(target) / Layout::FrameBytes(source);
}

/// The same for a block; 0 when the result is too large for one.
constexpr int ConvertByteCount(int count, TSampleLayout target, TSampleLayout source)
{
    const int64_t converted = ConvertPositionLayout(count, target, source);
    return converted <= INT32_MAX ? static_cast<int>(converted) : 0;
}

/// Whether every sample of `source` has a place in `target`: floats stay floats and stereo stays stereo.
constexpr bool CanWiden(TSampleLayout source, TSampleLayout target)
{
    return (source & ~target) == 0;
}

/// Widens the `source` samples at the start of the buffer until they fill its `bytes` bytes. Answers a status.
int ConvertLayoutInPlace(uint8_t* buffer, int bytes, TSampleLayout source, TSampleLayout target);

/// The same for every channel of a set, which may be null.
int ConvertChannelSetLayout(CAEChannelSet* channels, int bytes, TSampleLayout source, TSampleLayout target);

/// The data buffers that an effect needs under mono fold-down: one for each channel and one for their mix.
constexpr int FoldedBufferCount(TSampleLayout layout)
{
    return Layout::IsStereo(layout) ? 3 : 2;
}
