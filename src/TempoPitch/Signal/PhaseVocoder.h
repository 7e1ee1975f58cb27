#pragma once

#include <span>

/// What one channel remembers from frame to frame: a phase for each of the N/2 + 1 bins, in radians. All zero at first.
struct TVocoderPhases
{
    std::span<float> previous;    ///< Of the last frame analysed.
    std::span<float> accumulated; ///< Of the last frame made; wrapped, and so independent of the scale.
};

/// Turns one frame of N samples, in a buffer of N + 2, into the frame whose bins have the same magnitudes and have
/// advanced in phase `phaseScale` times as far: synthesis hop / analysis hop keeps the pitch. With `reset` they advance
/// as far as they did. Uses the shared FFT.
void PhaseVocoderStep(std::span<float> frame, const TVocoderPhases& phases, double phaseScale, bool reset,
                      float gain = 1);
