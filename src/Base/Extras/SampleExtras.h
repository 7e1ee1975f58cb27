#pragma once

#include <cstdint>

/// Converts from the scale of 1, rounded and saturated.
void FloatToShort(int16_t* destination, const float* source, int count);

void InterleaveStereo(const float* left, const float* right, float* out, int count);

/// Zeroes the quiet NaNs and the vanishingly small values among every `stride`-th one, looking past the first eight
/// only when one of those had to be changed. Answers the zeros among the first eight plus the values changed.
int FlushTinyValues(float* values, int count, int stride);

/// Whether every value, `gap` values apart, is vanishingly small.
bool IsTinyBlock(const float* values, int count, int gap);
