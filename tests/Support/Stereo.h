#pragma once

/// Test signals and measurements for interleaved stereo on the scale of 1.

#include <cstdint>
#include <span>
#include <vector>

using TStereo = std::vector<float>;

/// A sine at half scale in each channel; a frequency of 0 leaves the channel silent.
TStereo StereoTones(double leftHertz, double rightHertz, double seconds, int rate = 44100);

/// Noise bursts that start at once and die away within 30 ms, at the given frames, over silence.
TStereo StereoBursts(std::span<const int64_t> starts, int64_t frames);

/// One channel from one time to another, in seconds.
std::vector<float> Channel(std::span<const float> stereo, int channel, double from, double to, int rate = 44100);

/// The frequency of a tone, from the first to the last of its rising zero crossings.
double ToneFrequency(std::span<const float> mono, int rate = 44100);

double Cents(double frequency, double reference);

/// The level against that of a sine at half scale.
double LevelDb(std::span<const float> mono);

/// The lowest level among windows of that many samples.
double LowestLevelDb(std::span<const float> mono, int window);

/// The largest difference between neighbouring samples.
float LargestStep(std::span<const float> mono);

/// Where the signal first passes `threshold` after `quiet` samples below it.
std::vector<int64_t> FindOnsets(std::span<const float> mono, float threshold, int quiet);
