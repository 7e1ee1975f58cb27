#pragma once

/// Small routines that the engine does not need.

#include "TempoPitch/Signal/Correlation.h"

#include <string>

constexpr int GetValue128()
{
    return 128;
}

// The companions of `RingReadFloat`.
bool RingReadShort(std::span<int16_t> samples, std::span<const int16_t> ring, int& cursor);
bool RingWriteFloat(std::span<const float> samples, std::span<float> ring, int& cursor);
bool RingWriteShort(std::span<const int16_t> samples, std::span<int16_t> ring, int& cursor);

/// The nearest note as two characters and its octave, `reference` being the A of octave 3: " C4", or with
/// `withCents` " C4 -12". Empty unless both frequencies are positive.
std::string NoteNameFromRatio(float frequency, float reference, bool withCents, float* cents = nullptr);

/// A value's place in its range, from -16,383 to 16,384, and the way back.
double ValueToShortRange(float value, float low, float high);
double ShortRangeToValue(float scaled, float low, float high);

/// Like `CorrelateStereo`, but among the lags below `range` the earliest peak that comes near the highest wins.
/// Its thresholds are for samples on the 16-bit scale.
int CorrelateStereoEarliestPeak(std::span<float> first, std::span<float> second, const TCorrelation& correlation,
                                int range);
int CorrelateStereoEarliestPeak(std::span<const float> source, int firstFrame, int secondFrame,
                                const TCorrelation& correlation, int range);

/// Resamples one whole buffer of interleaved channels by straight lines, from output frame `start` on, and answers the
/// frames written. Past its end the input stays at its last frame.
int LinearResampleSimple(int start, std::span<const float> input, std::span<float> output, int channels, float ratio);
