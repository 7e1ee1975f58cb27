#pragma once

#include <cstdint>

/// The most elements that a parameter buffer of FFT size holds.
constexpr int GetMaxFftBufferElements()
{
    return 16384;
}

/// Output frames for each input frame when resampling shifts the pitch by that much. Octaves are exact.
double SemitonesToResampleFactor(double semitones);

/// The greatest common divisor and the least common multiple; both are 0 for two zeros.
int64_t Gcd64(int64_t first, int64_t second);
int64_t Lcm64(int64_t first, int64_t second);
