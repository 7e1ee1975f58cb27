#pragma once

#include "Base/Buffer.h"

#include <array>

/// The phase vocoder's view of a run of grains: each is windowed and folded into one frame, has its phases advanced by
/// the synthesis hop instead of the analysis hop, and is unfolded and windowed again. Mid and side go separately.
class CSpectralGrain
{
public:
    /// `smoothing`, 0 to 5, picks the frame size and the overlap. Throws `std::bad_alloc`.
    explicit CSpectralGrain(int smoothing);

    /// The frames of a grain: two transforms long, with its centre just before the middle.
    int Length() const { return 2 * m_size; }
    int Centre() const { return m_size - 1; }
    int SynthesisHop() const { return m_synthesisHop; }

    /// Begins a new run. Its first grain comes back with the phases it has.
    void Restart();

    /// Lets a transient through: the phases of all but the lowest bins start anew.
    void ResetHighPhases();

    /// Works on the next grain in place. It was read `analysisHop` frames after the last.
    void SpectralGrain(std::span<float> samples, int analysisHop);

private:
    struct TChannel
    {
        CBuffer<float> taps; ///< A grain's length.
        CBuffer<float> previousPhases;
        CBuffer<float> accumulatedPhases;
    };

    void MakeWindows();
    void Vocode(TChannel& channel, int analysisHop);

    int m_size;
    int m_synthesisHop;
    CBuffer<float> m_analysisWindow;
    CBuffer<float> m_synthesisWindow;
    CBuffer<float> m_frame;
    std::array<TChannel, 2> m_channels;

    bool m_firstFrame = true;
    // Frames are rotated by their position in the run, so that a steady partial keeps a steady phase.
    int m_sourceRotation = 0;
    int m_outputRotation = 0;
};
