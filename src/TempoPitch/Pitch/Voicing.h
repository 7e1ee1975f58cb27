#pragma once

#include "TempoPitch/Pitch/MonoRing.h"

/// What the input did between two marks, on the scale of 1.
struct TPeriodShape
{
    float amplitude = 0;
    float rms = 0;
    float crossingRate = 0; ///< Upward zero crossings for each sample.
    float peakRate = 0;     ///< Maxima for each sample.
};

/// Measures the 16-bit-scale input from `start` up to `end`. Rates are taken over at most `longest` samples.
TPeriodShape MeasurePeriod(const CMonoRing& input, int64_t start, int64_t end, int longest);

/// Decides by the majority of the last seven periods whether the input is voiced.
class CVoicingVote
{
public:
    /// Adds one period's vote and answers the majority's. `unsteadiness` is the relative change of the period's length.
    /// It takes less to stay voiced than to become so.
    bool DecideVoicing(const TPeriodShape& shape, double unsteadiness, bool wasVoiced);

private:
    unsigned m_votes = 0; ///< One bit each, the newest lowest.
};
