#pragma once

/// The plainest mono test signals, at full scale. Frequencies are in cycles a frame.

#include <cstddef>
#include <vector>

/// White noise between -1 and 1, the same in every call.
std::vector<float> WhiteNoise(size_t count);

double SineAt(double frequency, double frame);
std::vector<float> Sine(double frequency, size_t count);
