#pragma once

#include "TempoPitch/Pitch/Rapt/F0Params.h"

/// What follows from the sample rate and the settings; in samples unless said otherwise.
struct TRaptSizes
{
    /// How long a frame may stay undecided.
    static constexpr double kOutputLimitSeconds = 0.67;

    TRaptSizes() = default;
    TRaptSizes(double rate, const F0Params& params);

    int LagCount() const { return longestLag - shortestLag + 1; }
    /// What one frame's correlation reads.
    int CorrelationSpan() const { return window + longestLag + 1; }
    /// Blocks overlap by the padding.
    int BlockLength() const { return blockStep + padding; }

    double sampleRate = 0;
    int step = 0;
    float frameSeconds = 0;
    int window = 0;
    int shortestLag = 0;
    int longestLag = 0;
    int decimation = 1;

    int statisticsWindow = 0;
    int statisticsInterval = 0;
    int blockStep = 0;
    int padding = 0;

    int historyFrames = 0; ///< Nothing is decided before this many are pending.
    int outputLimit = 0;   ///< With this many frames pending, a decision is forced.
    int bufferFrames = 0;
};

/// The whole frames in a block of that length.
constexpr int CountFrames(int length, int padding, int step)
{
    return length >= padding ? (length - padding) / step : 0;
}
