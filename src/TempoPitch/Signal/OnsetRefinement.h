#pragma once

#include <span>

/// The frames that `RefineOnset` looks at on each side of a boundary.
inline constexpr int kOnsetReach = 1000;

struct TOnsetRefinement
{
    int correction = 0; ///< How many frames before the boundary the sound begins; may be -100.
    int carry = 0;      ///< How many frames after the boundary its attack comes.
};

/// Finds, to 100 frames, where the onset at a segment boundary really lies. `window` is interleaved stereo on the
/// scale of 1, with the boundary in its middle.
TOnsetRefinement RefineOnset(std::span<const float, 4 * kOnsetReach> window);
