#pragma once

/// A real FFT that needs no plan and no memory of its own. Spectra and scaling are those of `CRealFft`.

#include <span>

/// Room for the sines and cosines that transforms of one length N use: N/2 of each.
struct TTwiddleTables
{
    std::span<float> sines;
    std::span<float> cosines;
    bool fill = false; ///< Compute the entries first; otherwise an earlier transform has.
};

/// Transform in place, with the tables if there are any. False, and no change, unless `length` is a power of two from
/// 2 to 2^19, the buffer has `length` + 2 floats and the tables are long enough.
bool RealFftRadix4(std::span<float> buffer, int length, const TTwiddleTables* tables = nullptr);
bool RealIfftRadix4(std::span<float> buffer, int length, const TTwiddleTables* tables = nullptr);
