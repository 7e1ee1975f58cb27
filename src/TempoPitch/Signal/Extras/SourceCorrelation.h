#pragma once

/// Correlation of two places of one stereo source, and a variant that prefers early peaks.

#include "Base/Buffer.h"
#include "TempoPitch/Signal/Correlation.h"

/// Two windows of left plus right from one source. Keeping one between calls saves allocating it anew.
struct TFoldedWindows
{
    CBuffer<float> first;
    CBuffer<float> second;

    /// Takes `count` frames of interleaved stereo from each position on. False when a position is negative or within
    /// 1,024 frames of the end, and without memory.
    [[nodiscard]] bool Fold(std::span<const float> source, int firstFrame, int secondFrame,
                            const TCorrelation& correlation);
};

/// Correlates two places of one stereo source; 0 when they cannot be folded.
int CorrelateStereo(std::span<const float> source, int firstFrame, int secondFrame, const TCorrelation& correlation,
                    TFoldedWindows& windows, double* similarity = nullptr);

/// Like `CorrelateStereo`, but among the lags below `range` the earliest peak that comes near the highest wins.
/// Its thresholds are for samples on the 16-bit scale.
int CorrelateStereoEarliestPeak(std::span<float> first, std::span<float> second, const TCorrelation& correlation,
                                int range);
int CorrelateStereoEarliestPeak(std::span<const float> source, int firstFrame, int secondFrame,
                                const TCorrelation& correlation, int range);
