#pragma once

#include "Base/Buffer.h"

/// The most elements that a parameter buffer of FFT size holds.
constexpr int GetMaxFftBufferElements()
{
    return 16384;
}

enum class Rounding
{
    Floor,   ///< A millionth below a whole number counts as that number.
    Ceiling, ///< So does a millionth above.
    Nearest, ///< Halves go away from zero.
};

/// Saturates at the limits of an int; 0 for what is not a number.
int RoundToInt(double value, Rounding mode);

/// Output frames for each input frame when resampling shifts the pitch by that much. Octaves are exact.
double SemitonesToResampleFactor(double semitones);

int64_t Gcd64(int64_t first, int64_t second);
int64_t Lcm64(int64_t first, int64_t second);

struct TValueIndex
{
    float value;
    int index;
};

/// Makes `count` pairs with the value 0 and their own position as index.
[[nodiscard]] bool CreateValueIndexArray(CBuffer<TValueIndex>& pairs, int count);
void FreeValueIndexArray(CBuffer<TValueIndex>& pairs);

enum class SortOrder
{
    Ascending,
    Descending,
};

/// Sorts by value; equal values end in no particular order.
void SortValueIndex(std::span<TValueIndex> pairs, SortOrder order);

/// Calls `copy(done, piece)` for each piece of the ring that `count` samples from the cursor on pass through, and
/// moves the cursor behind them. A cursor outside the ring starts at 0. False when the count or the ring is empty.
template <typename TSample, typename TCopy>
bool WalkRing(size_t count, std::span<TSample> ring, int& cursor, TCopy copy)
{
    if (count == 0 || ring.empty())
        return false;
    if (cursor < 0 || cursor >= std::ssize(ring))
        cursor = 0;

    for (size_t done = 0; done < count;)
    {
        const std::span<TSample> piece = ring.subspan(cursor, std::min(count - done, ring.size() - cursor));
        copy(done, piece);
        done += piece.size();
        cursor = static_cast<int>((cursor + piece.size()) % ring.size());
    }
    return true;
}

/// Fills `samples` from a circular buffer, as `WalkRing` goes through it.
bool RingReadFloat(std::span<float> samples, std::span<const float> ring, int& cursor);
