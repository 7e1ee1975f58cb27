#pragma once

/// Small routines that the engine does not need.

#include <span>
#include <string>

constexpr int GetValue128()
{
    return 128;
}

enum class Rounding
{
    Floor,   ///< A millionth below a whole number counts as that number.
    Ceiling, ///< So does a millionth above.
    Nearest, ///< Halves go away from zero.
};

/// Saturates at the limits of an int; 0 for what is not a number.
int RoundToInt(double value, Rounding mode);

/// The nearest note as two characters and its octave, `reference` being the A of octave 3: " C4", or with
/// `withCents` " C4 -12". Empty unless both frequencies are positive.
std::string NoteNameFromRatio(float frequency, float reference, bool withCents, float* cents = nullptr);

/// A value's place in its range, from -16,383 to 16,384, and the way back.
double ValueToShortRange(float value, float low, float high);
double ShortRangeToValue(float scaled, float low, float high);

/// Resamples one whole buffer of interleaved channels by straight lines, from output frame `start` on, and answers the
/// frames written. Past its end the input stays at its last frame.
int LinearResampleSimple(int start, std::span<const float> input, std::span<float> output, int channels, float ratio);
