#pragma once

#include "Base/Buffer.h"

#include <array>

/// How far a grain was read after the last, and the analysis hop which that is all or a part of.
struct TSpectralStep
{
    int frames;
    int analysisHop;
};

/// The phase vocoder's view of a run of grains: each is windowed and folded into one frame, has its phases advanced by
/// the synthesis hop instead of the analysis hop, and is unfolded and windowed again. Mid and side go separately.
class CSpectralGrain
{
public:
    /// `smoothing`, 0 to 5, picks the frame size and the overlap. Throws `std::bad_alloc`.
    explicit CSpectralGrain(int smoothing);

    /// The frames of a grain: two transforms long, with its centre just before the middle.
    int Length() const { return 2 * m_size; }
    /// The same for a smoothing, before a grain is made.
    static int LengthFor(int smoothing);
    int Centre() const { return m_size - 1; }
    int SynthesisHop() const { return m_synthesisHop; }

    /// Over more frames than these a phase can turn so far that its frequency is mistaken for another.
    int LongestStep() const { return 3 * m_synthesisHop / 2; }

    /// Begins a new run. Its first grain comes back with the phases it has.
    void Restart();

    /// Lets a transient through: the phases of all but the lowest bins start anew.
    void ResetHighPhases();

    /// Takes note of the phases of a grain that lies between two that are played.
    void FollowPhases(std::span<const float> samples, TSpectralStep step);

    /// Works on the next grain in place.
    void SpectralGrain(std::span<float> samples, TSpectralStep step);

private:
    struct TChannel
    {
        CBuffer<float> taps; ///< A grain's length.
        CBuffer<float> frame;
        CBuffer<float> previousPhases;
        CBuffer<float> accumulatedPhases;
    };

    void MakeWindows();
    void Vocode(TChannel& channel, int analysisHop);
    void Unfold(TChannel& channel);

    int m_size;
    int m_synthesisHop;
    CBuffer<float> m_analysisWindow;
    CBuffer<float> m_synthesisWindow;
    std::array<TChannel, 2> m_channels;

    bool m_firstFrame = true;
    // Frames are rotated by their position in the run, so that a steady partial keeps a steady phase.
    int m_sourceRotation = 0;
    int m_outputRotation = 0;
};
