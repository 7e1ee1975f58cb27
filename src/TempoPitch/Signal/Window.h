#pragma once

#include <span>

/// Settings store these numbers.
enum class WindowKind : unsigned
{
    Rectangle,
    Triangle,
    Hann,
    RootHann,
    Hamming,
    RootHamming,
    Blackman,
    RootBlackman,
    Bohman,
    None, ///< Writes nothing, like any number past the last kind.
    RootTriangle,
    SecondTriangle,
    RootBlackmanHarris,
    BlackmanHarris,
};

enum class WindowSymmetry
{
    Symmetric, ///< The last value is the first again.
    Periodic,  ///< The value after the last would be.
};

/// Fills `window`, and answers the gain that brings a spectrum taken through it to the signal's scale: 4 / length.
float MakeWindow(std::span<float> window, WindowKind kind, WindowSymmetry symmetry);

/// Fills an odd number of taps with a Hamming window whose middle tap is 1.
void MakeCentredHamming(std::span<float> taps);
