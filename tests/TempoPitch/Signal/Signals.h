#pragma once

#include <cmath>
#include <numbers>
#include <random>
#include <vector>

inline std::vector<float> Noise(size_t count, unsigned seed = 1)
{
    std::mt19937 generator(seed);
    std::uniform_real_distribution<float> uniform(-1, 1);
    std::vector<float> samples(count);
    for (float& sample : samples)
        sample = uniform(generator);
    return samples;
}

/// The value of a sine of that many cycles a frame.
inline double SineAt(double frequency, double frame)
{
    return std::sin(2 * std::numbers::pi * frequency * frame);
}
