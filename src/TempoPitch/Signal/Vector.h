#pragma once

/// Arithmetic on whole arrays, four elements at a time. The array that is written gives the count; the others must be
/// at least as long. Complex values are pairs of floats, the real part first. A result may overwrite its source.

#include <cstdint>
#include <span>

void SigScale(std::span<const float> source, float factor, std::span<float> result);
void SigScaleInPlace(float factor, std::span<float> values);
void SigAddInPlace(std::span<const float> source, std::span<float> values);
void SigMulInPlace(std::span<const float> source, std::span<float> values);

/// `factor` times each value, rounded to the nearest 16-bit sample and limited to ±32767; NaN gives 0.
void SigScaleToShort(std::span<const float> source, float factor, std::span<int16_t> result);

/// 0 for no values.
float SigMean(std::span<const float> values);
/// The sum of the products of `first` with as many values of `second`.
float SigDot(std::span<const float> first, std::span<const float> second);

void SigMagnitude(std::span<const float> complex, std::span<float> magnitudes);
/// In radians from -pi to pi; 0 for 0.
void SigPhase(std::span<const float> complex, std::span<float> phases);

/// Replaces each value by `scale` times its decimal logarithm. Values below the smallest normal float count as that.
void SigLog10ScaledInPlace(std::span<float> values, float scale);
