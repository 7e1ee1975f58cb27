#include "TempoPitch/Signal/Extras/ValueIndex.h"

#include <cmath>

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

int CompareValueAscending(const TValueIndex& first, const TValueIndex& second)
{
    return (first.value > second.value) - (first.value < second.value);
}

int CompareValueDescending(const TValueIndex& first, const TValueIndex& second)
{
    return CompareValueAscending(second, first);
}

void SortValueIndex(std::span<TValueIndex> pairs, SortOrder order)
{
    // What is not a number has no place in the order, and would lead the sort astray.
    const auto rest =
        std::partition(pairs.begin(), pairs.end(), [](const TValueIndex& pair) { return !std::isnan(pair.value); });
    const auto compare = order == SortOrder::Ascending ? CompareValueAscending : CompareValueDescending;
    std::sort(pairs.begin(), rest, [compare](const auto& a, const auto& b) { return compare(a, b) < 0; });
}
