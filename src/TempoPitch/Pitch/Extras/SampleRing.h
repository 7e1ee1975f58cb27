#pragma once

#include <cstdint>

/// A caller's circular buffer of samples in one of two formats; the other pointer is null.
struct TSampleRing
{
    const int16_t* shortSamples = nullptr;
    const float* floatSamples = nullptr;
    int count = 0;
};

// Each takes a cursor that has reached the ring's end back to its start.
inline void WrapShortCursor(const int16_t*& cursor, const TSampleRing& ring)
{
    if (ring.shortSamples && cursor >= ring.shortSamples + ring.count)
        cursor = ring.shortSamples;
}

inline void WrapFloatCursor(const float*& cursor, const TSampleRing& ring)
{
    if (ring.floatSamples && cursor >= ring.floatSamples + ring.count)
        cursor = ring.floatSamples;
}
