/*
 * Turns durations and pitch limits into whole samples and frames; the frame step comes first,
 * because framesIn divides by the frameSeconds derived from it.
 */
#include "TempoPitch/Pitch/Rapt/RaptSizes.h"

#include <algorithm>
#include <cmath>

TRaptSizes::TRaptSizes(double rate, const F0Params& params) : sampleRate(rate)
{
    const auto samplesIn = [rate](double seconds) { return static_cast<int>(seconds * rate); };
    const auto framesIn = [this](double seconds) { return static_cast<int>(seconds / frameSeconds); };

    step = static_cast<int>(std::lround(params.frameStep * rate));
    frameSeconds = static_cast<float>(step / rate);
    window = static_cast<int>(std::lround(params.windowDuration * rate));
    shortestLag = static_cast<int>(std::lround(rate / params.maxF0));
    longestLag = static_cast<int>(std::lround(rate / params.minF0));
    decimation = std::max(samplesIn(0.00025), 1);

    statisticsWindow = samplesIn(0.03);
    statisticsInterval = samplesIn(0.02);
    const int budget = samplesIn(0.2);
    // A block takes as many frames as have their correlation end within the budget. With a budget
    // of 2000, a span of 1000 and a step of 100 these are 11: the last starts at 1000 and ends at
    // 2000.
    blockStep = step * (CorrelationSpan() >= step ? (budget - CorrelationSpan()) / step + 1 : budget / step);
    const int filterReach = (samplesIn(0.005) + 1) / 2;
    padding = filterReach + std::max(statisticsWindow + (statisticsInterval - statisticsWindow) / 2, CorrelationSpan());

    historyFrames = framesIn(0.5);
    outputLimit = framesIn(kOutputLimitSeconds);
    bufferFrames = framesIn(1.5);
}
