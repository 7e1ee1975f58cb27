#pragma once

#include <cmath>

/// The semitones in a factor of 10, to six decimals. Stored settings depend on this very value.
inline constexpr double kSemitonesPerDecade = 39.863137;

/// The pitch shift that comes with playing `factor` times as fast.
inline double FactorToSemitones(double factor)
{
    return std::log10(factor) * kSemitonesPerDecade;
}

inline double SemitonesToFactor(double semitones)
{
    return std::pow(std::pow(2.0, 1.0 / 12.0), semitones);
}
