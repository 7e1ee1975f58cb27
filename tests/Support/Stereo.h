#pragma once

/// Test signals and measurements for interleaved stereo on the scale of 1.

#include <cstdint>
#include <span>
#include <vector>

using TStereo = std::vector<float>;

/// A sine at half scale in each channel; a frequency of 0 leaves the channel silent.
TStereo StereoTones(double leftHertz, double rightHertz, double seconds, int rate = 44100);

/// A sound that starts at once and dies away: as it stands, a click and noise that are gone within 30 ms.
struct TBurst
{
    float peak = 0.5f;
    float decay = 250;    ///< The frames in which it falls by a factor of e.
    int length = 1300;    ///< In frames.
    double frequency = 0; ///< Of a tone in place of the noise, in cycles a frame.
};

/// Bursts at the given frames, over silence.
TStereo StereoBursts(std::span<const int64_t> starts, int64_t frames, const TBurst& burst = {});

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
