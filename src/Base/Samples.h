#pragma once

#include <cstdint>

/// The rate that is assumed wherever the host gives none.
constexpr int GetDefaultSampleRate()
{
    return 44100;
}

/// A 16-bit sample divided by this is a float sample.
inline constexpr float kShortScale = 32768.0f;

/// The largest magnitude of the block, at most 32767.
int PeakShort(const int16_t* samples, int count);

/// The largest magnitude of the block; 0 for an empty one.
float PeakFloat(const float* samples, int count);

/// Converts to the scale of 1. `destination` and `source` may start at the same address.
void ShortToFloat(float* destination, const int16_t* source, int count);

/// Turns the `count` mono samples at the start of the buffer into as many stereo frames, in place.
void MonoToStereoShort(int16_t* buffer, int count);

/// The same for the float samples from position `offset` on, which become the frames of the same numbers.
void MonoToStereoFloat(float* buffer, int count, int offset = 0);
