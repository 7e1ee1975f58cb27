/*
 * Moves samples between a flat buffer and a ring in contiguous chunks, with one template for both
 * directions and the caller's cursor as the only state.
 */
#include "TempoPitch/Signal/Extras/RingCopy.h"

#include <algorithm>
#include <type_traits>

namespace
{
/// Copies from whichever of the two is constant to the other.
template <typename TSample, typename TRingSample>
bool CopyAround(std::span<TSample> samples, std::span<TRingSample> ring, int& cursor)
{
    // Leaves before the cursor is touched, and spares the modulo below a division by 0.
    if (samples.empty() || ring.empty())
        return false;
    if (cursor < 0 || cursor >= std::ssize(ring))
        cursor = 0;

    while (!samples.empty())
    {
        // With a ring of 8, the cursor at 6 and 5 samples, the chunks are 2 and 3 and the cursor
        // ends at 3. The cursor is always inside the ring here, so each chunk has at least one
        // sample and the loop ends.
        const size_t count = std::min(samples.size(), ring.size() - cursor);
        if constexpr (std::is_const_v<TRingSample>)
            std::copy_n(ring.begin() + cursor, count, samples.begin());
        else
            std::copy_n(samples.begin(), count, ring.begin() + cursor);
        samples = samples.subspan(count);
        cursor = static_cast<int>((cursor + count) % ring.size());
    }
    return true;
}
} // namespace

bool RingReadFloat(std::span<float> samples, std::span<const float> ring, int& cursor)
{
    return CopyAround(samples, ring, cursor);
}

bool RingReadShort(std::span<int16_t> samples, std::span<const int16_t> ring, int& cursor)
{
    return CopyAround(samples, ring, cursor);
}

bool RingWriteFloat(std::span<const float> samples, std::span<float> ring, int& cursor)
{
    return CopyAround(samples, ring, cursor);
}

bool RingWriteShort(std::span<const int16_t> samples, std::span<int16_t> ring, int& cursor)
{
    return CopyAround(samples, ring, cursor);
}
