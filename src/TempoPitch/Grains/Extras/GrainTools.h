#pragma once

/// Operations on one whole grain of interleaved samples.

#include <cstdint>
#include <span>

/// Scales each channel of a stereo grain so that its highest value is 0.5. One without a positive value stays.
void NormalizeHalfPeak(std::span<float> grain);

/// Makes a stereo grain `factor` times as long at the same pitch: it is cut into segments, which are laid `overlap`
/// frames further apart or closer together and crossfaded where they match best. Answers the frames written; 0 when
/// the grain is too short for that many segments or `target` is too short.
int StretchSegmentsFloat(std::span<const float> grain, std::span<float> target, double factor, int overlap);
int StretchSegmentsShort(std::span<const int16_t> grain, std::span<int16_t> target, double factor, int overlap);

/// Makes a grain `factor` times as long by linear interpolation, as far as `target` reaches, and answers the frames
/// written. A factor of 1, or one that is not positive, does nothing.
int ResampleShort(std::span<const int16_t> grain, std::span<int16_t> target, int channels, double factor);
