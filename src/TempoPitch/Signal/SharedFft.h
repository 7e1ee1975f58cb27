#pragma once

/// Real transforms for code that keeps no plan of its own. Any thread may transform at any time. Two at once work on
/// the prepared plans of an order; a third, an order above 15, and any call without `InitSharedFft` get a plan made
/// for that one call, which is slow.

#include "TempoPitch/Signal/SigStatus.h"

#include <span>

/// Takes a reference; the first builds the plans.
void InitSharedFft();

/// Drops a reference, or with `force` all of them, and answers how many remain. The plans go with the last.
/// No transform may be running.
int ReleaseSharedFft(bool force);

bool IsSharedFftReady();

enum class FftDirection
{
    Forward = 1,
    Inverse = 2,
};

/// Transforms 2^order points in place, as `CRealFft` does; `data` holds two floats more than that.
SigStatus SharedFftTransform(std::span<float> data, int order, FftDirection direction);

// The same for the power of two nearest to `length`.
SigStatus FftForwardN(std::span<float> data, int length);
SigStatus FftInverseN(std::span<float> data, int length);
