/*
 * Gives grains a new spacing while their partials stay continuous. A stereo grain is split into
 * mid and side, windowed, folded to half its length, moved on in phase, then unfolded and windowed
 * again. FollowPhases does the analysis half alone, and SpectralGrain builds on it, so grains that
 * are not played still keep the phases going. Each grain depends on the phases and rotations that
 * the one before it left, so a run has to be fed in order, and a new one begun with Restart.
 */
#include "TempoPitch/Grains/SpectralGrain.h"

#include "TempoPitch/Engine/Scratch.h"
#include "TempoPitch/Signal/PhaseVocoder.h"
#include "TempoPitch/Signal/Vector.h"
#include "TempoPitch/Signal/Window.h"

#include <cmath>
#include <numbers>
#include <numeric>

namespace
{
struct TFrameShape
{
    int size;
    int overlaps; ///< The grains that lie on each output frame.
};

constexpr TFrameShape kFrameShapes[] = {{256, 6}, {512, 6}, {1024, 4}, {1024, 6}, {2048, 6}, {4096, 4}};

/// The bins below this one keep their phase through a transient.
constexpr int kFirstResetBin = 20;

/// A Hamming window times a sinc with zeros every `period` taps from its centre.
void MakeWindowedSinc(std::span<float> taps, int period)
{
    MakeCentredHamming(taps);
    const size_t centre = taps.size() / 2;
    // The centre is left out, as sin(x) / x would divide by zero there. The length has to be odd:
    // with an even one, centre + i would run past the end.
    for (size_t i = 1; i <= centre; ++i)
    {
        const double x = std::numbers::pi * static_cast<double>(i) / period;
        taps[centre - i] = taps[centre + i] *= static_cast<float>(std::sin(x) / x);
    }
}
} // namespace

int CSpectralGrain::LengthFor(int smoothing)
{
    return 2 * kFrameShapes[smoothing].size;
}

// Length() reads m_size, so m_size must stay declared before m_synthesisHop. The hop is rounded
// down: 2048 taps with 6 overlaps give 341.
CSpectralGrain::CSpectralGrain(int smoothing)
    : m_size(kFrameShapes[smoothing].size), m_synthesisHop(Length() / kFrameShapes[smoothing].overlaps)
{
    const int bins = m_size / 2 + 1;
    bool allocated = m_analysisWindow.Allocate(Length()) && m_synthesisWindow.Allocate(Length());
    for (TChannel& channel : m_channels)
        allocated = allocated && channel.taps.Allocate(Length()) && channel.frame.Allocate(m_size + 2) &&
                    channel.previousPhases.Allocate(bins) && channel.accumulatedPhases.Allocate(bins);
    if (!allocated)
        throw std::bad_alloc();
    MakeWindows();
}

void CSpectralGrain::MakeWindows()
{
    // The windows have an odd length; the grain's last tap stays 0.
    MakeWindowedSinc(std::span(m_analysisWindow).first(Length() - 1), m_size);
    // With its zeros a hop apart, grains laid at that hop add nothing at one another's centres.
    MakeWindowedSinc(std::span(m_synthesisWindow).first(Length() - 1), m_synthesisHop);

    const float scale = 2.0f / std::accumulate(m_analysisWindow.begin(), m_analysisWindow.end(), 0.0f);
    SigScaleInPlace(scale, m_analysisWindow);
    SigScaleInPlace(1.0f / scale, m_synthesisWindow);
}

void CSpectralGrain::Restart()
{
    // This also sends both rotations back to 0 at the next grain.
    m_firstFrame = true;
    for (TChannel& channel : m_channels)
    {
        channel.previousPhases.Zero();
        channel.accumulatedPhases.Zero();
    }
}

void CSpectralGrain::ResetHighPhases()
{
    for (TChannel& channel : m_channels)
    {
        std::fill(channel.previousPhases.begin() + kFirstResetBin, channel.previousPhases.end(), 0.0f);
        std::fill(channel.accumulatedPhases.begin() + kFirstResetBin, channel.accumulatedPhases.end(), 0.0f);
    }
}

void CSpectralGrain::Vocode(TChannel& channel, int analysisHop)
{
    const std::span<float> head = std::span(channel.taps).first(m_size);
    SigMulInPlace(m_analysisWindow, channel.taps);
    // Samples m_size apart share a tap from here on, so the window has to be applied before.
    SigAddInPlace(std::span(channel.taps).last(m_size), head);
    // Turns the frame to the right: with a rotation of 300, head[0] lands at frame[300]. Unfold
    // turns it the other way.
    std::rotate_copy(head.begin(), head.end() - m_sourceRotation, head.end(), channel.frame.begin());

    // The analysis hop is the whole one even if the step covers part of it, so partial steps add
    // up: two steps of 300 in a hop of 600, with a synthesis hop of 512, stand for 256 output
    // frames each.
    const double phaseScale = static_cast<double>(m_synthesisHop) / analysisHop;
    PhaseVocoderStep(channel.frame, {channel.previousPhases, channel.accumulatedPhases}, phaseScale, m_firstFrame);
}

void CSpectralGrain::Unfold(TChannel& channel)
{
    const std::span<const float> frame = std::span(channel.frame).first(m_size);
    const auto middle =
        std::rotate_copy(frame.begin(), frame.begin() + m_outputRotation, frame.end(), channel.taps.begin());
    // The frame is repeated to fill the grain's second half, which the window then shapes.
    std::copy(channel.taps.begin(), middle, middle);
    SigMulInPlace(m_synthesisWindow, channel.taps);
}

void CSpectralGrain::FollowPhases(std::span<const float> samples, TSpectralStep step)
{
    m_sourceRotation = m_firstFrame ? 0 : (m_sourceRotation + step.frames) % m_size;

    const int length = Length();
    float* mid = m_channels[0].taps.data();
    float* side = m_channels[1].taps.data();
    for (int i = 0; i < length; ++i)
    {
        mid[i] = 0.5f * (samples[2 * i] + samples[2 * i + 1]);
        side[i] = 0.5f * (samples[2 * i] - samples[2 * i + 1]);
    }

    for (TChannel& channel : m_channels)
        Vocode(channel, step.analysisHop);
}

void CSpectralGrain::SpectralGrain(std::span<float> samples, TSpectralStep step)
{
    FollowPhases(samples, step);
    // The flag is cleared only after FollowPhases has read it. Grains that are merely followed
    // leave the output rotation alone, as they take up no output.
    m_outputRotation = std::exchange(m_firstFrame, false) ? 0 : (m_outputRotation + m_synthesisHop) % m_size;
    for (TChannel& channel : m_channels)
        Unfold(channel);

    const int length = Length();
    const float* mid = m_channels[0].taps.data();
    const float* side = m_channels[1].taps.data();
    for (int i = 0; i < length; ++i)
    {
        // Undoes the halving: 0.8 and 0.2 went in as mid 0.5 and side 0.3, whose sum and
        // difference give them back.
        samples[2 * i] = mid[i] + side[i];
        samples[2 * i + 1] = mid[i] - side[i];
    }
}
