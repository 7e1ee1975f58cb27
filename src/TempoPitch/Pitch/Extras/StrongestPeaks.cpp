/*
 * Scans the bins once and keeps `peaks` sorted by insertion, the weakest entry dropping off the
 * front.
 */
#include "TempoPitch/Pitch/Extras/StrongestPeaks.h"

#include <algorithm>

int FindSpectralPeaks(std::span<const float> power, std::span<TPeakValue> peaks)
{
    std::ranges::fill(peaks, TPeakValue{});

    int count = 0;
    for (int bin = 1; bin + 1 < std::ssize(power); ++bin)
    {
        const float value = power[bin];
        const auto firstStronger = std::ranges::lower_bound(peaks, value, {}, &TPeakValue::value);
        // The uneven comparisons enter a plateau once, at its first bin. Values no stronger than
        // the weakest entry are skipped, zeros among them.
        if (value <= power[bin - 1] || value < power[bin + 1] || firstStronger == peaks.begin())
            continue;

        *std::shift_left(peaks.begin(), firstStronger, 1) = {bin - 2, value};
        ++count;
    }
    return std::min(count, static_cast<int>(peaks.size()));
}
