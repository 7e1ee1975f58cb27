/*
 * Builds the signals from a generator with a fixed seed and from a sine worked out afresh for each
 * frame, so that no rounding error adds up.
 */
#include "Support/Signals.h"

#include <cmath>
#include <numbers>
#include <random>

std::vector<float> WhiteNoise(size_t count)
{
    std::mt19937 generator(1);
    std::uniform_real_distribution<float> uniform(-1, 1);
    std::vector<float> samples(count);
    for (float& sample : samples)
        sample = uniform(generator);
    return samples;
}

double SineAt(double frequency, double frame)
{
    // A frequency of 0.25 reaches its peak of 1 at frame 1.
    return std::sin(2 * std::numbers::pi * frequency * frame);
}

std::vector<float> Sine(double frequency, size_t count)
{
    std::vector<float> samples(count);
    for (size_t frame = 0; frame < count; ++frame)
        samples[frame] = static_cast<float>(SineAt(frequency, static_cast<double>(frame)));
    return samples;
}
