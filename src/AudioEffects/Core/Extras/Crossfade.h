#pragma once

#include <TempoPitch/AudioFormat.h>

/// Mixes two blocks of 16-bit samples, either of which may be null for silence or may be `out` itself. The mix moves,
/// frame by frame, between two places on a scale from -1 (only `first`) to 1 (only `second`). In a float layout each
/// sample has four bytes to itself. The output's peaks, on the scale of 1, go to the pointers that are given.
/// Answers a status.
int CrossfadeBlocks(int16_t* out, const int16_t* first, const int16_t* second, int bytes, TSampleLayout layout,
                    float from, float to, float* leftPeak, float* rightPeak);
