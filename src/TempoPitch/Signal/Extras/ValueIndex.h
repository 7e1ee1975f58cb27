#pragma once

/// Values that remember where they came from when they are sorted.

#include "Base/Buffer.h"

struct TValueIndex
{
    float value;
    int index;
};

/// Makes `count` pairs with the value 0 and their own position as index.
[[nodiscard]] bool CreateValueIndexArray(CBuffer<TValueIndex>& pairs, int count);
void FreeValueIndexArray(CBuffer<TValueIndex>& pairs);

/// -1 when `first` comes first in that order, 1 when `second` does, and else 0.
int CompareValueAscending(const TValueIndex& first, const TValueIndex& second);
int CompareValueDescending(const TValueIndex& first, const TValueIndex& second);

enum class SortOrder
{
    Ascending,
    Descending,
};

/// Sorts by value; equal values end in no particular order, and what is not a number at the end.
void SortValueIndex(std::span<TValueIndex> pairs, SortOrder order);
