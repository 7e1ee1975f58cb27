#include "TempoPitch/Signal/Utilities.h"

#include <cmath>
#include <functional>

int RoundToInt(double value, Rounding mode)
{
    constexpr double kTolerance = 1e-6;
    if (std::isnan(value))
        return 0;

    // The conversion truncates toward zero, so each mode is a push away from zero.
    double push = 0.5;
    if (mode != Rounding::Nearest)
        push = (mode == Rounding::Floor) == (value >= 0) ? kTolerance : 1 - kTolerance;
    return static_cast<int>(std::clamp<double>(value >= 0 ? value + push : value - push, INT_MIN, INT_MAX));
}

double SemitonesToResampleFactor(double semitones)
{
    return std::exp2(-semitones / 12);
}

int64_t Gcd64(int64_t first, int64_t second)
{
    return second == 0 ? first : Gcd64(second, first % second);
}

int64_t Lcm64(int64_t first, int64_t second)
{
    const int64_t divisor = Gcd64(first, second);
    return divisor == 0 ? 0 : first / divisor * second;
}

bool CreateValueIndexArray(CBuffer<TValueIndex>& pairs, int count)
{
    if (!pairs.Allocate(count))
        return false;
    for (int index = 0; index < count; ++index)
        pairs[index].index = index;
    return true;
}

void FreeValueIndexArray(CBuffer<TValueIndex>& pairs)
{
    pairs.Release();
}

void SortValueIndex(std::span<TValueIndex> pairs, SortOrder order)
{
    // What is not a number has no place in the order, and would lead the sort astray.
    const auto rest = std::ranges::partition(pairs, [](const TValueIndex& pair) { return !std::isnan(pair.value); });
    if (order == SortOrder::Ascending)
        std::ranges::sort(pairs.begin(), rest.begin(), std::less(), &TValueIndex::value);
    else
        std::ranges::sort(pairs.begin(), rest.begin(), std::greater(), &TValueIndex::value);
}

bool RingReadFloat(std::span<float> samples, std::span<const float> ring, int& cursor)
{
    return WalkRing(samples.size(), ring, cursor,
                    [samples](size_t done, auto piece) { std::ranges::copy(piece, samples.begin() + done); });
}
