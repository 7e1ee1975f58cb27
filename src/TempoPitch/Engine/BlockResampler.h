#pragma once

#include "Base/Buffer.h"
#include "TempoPitch/Engine/EngineSettings.h"
#include "TempoPitch/Signal/Resampler.h"

#include <memory>

/// Makes the stretched frames that the resampler turns by the pitch.
class IFrameSource
{
public:
    virtual void RenderFrames(std::span<float> samples) = 0;

protected:
    ~IFrameSource() = default;
};

/// The engine's last stage. It asks its source for as many frames as a block needs, and can change from one
/// resampler to the other without a seam.
class CBlockResampler
{
public:
    /// Chooses the resampler for the next blocks and answers the ratio, output frames for each input frame, that it
    /// will really work at.
    double SetUp(double ratio, ResampleQuality quality);

    /// Whether frames go through the linear resampler at the ratio that was set up.
    bool Interpolates() const { return !UsesPolyphase() && m_ratio != 1.0; }

    /// The frames of its source that were rendered and are not heard yet: those it holds, and those that the filter
    /// has read ahead of its next output frame.
    double FramesAhead() const;

    void ResampleBlock(IFrameSource& source, std::span<float> output);

    /// Resamples linearly, with a ratio for each output frame.
    void ResampleBlock(IFrameSource& source, std::span<float> output, std::span<const float> ratios);

private:
    /// Enough to step back over what the filter has read ahead, and to fill it again from there.
    static constexpr int kHistoryFrames = 3 * CPolyphaseResampler::kHalfLength;

    bool UsesPolyphase() const { return m_polyphase != nullptr; }
    void StartFilter();
    void StopFilter();

    /// The latest frames that a resampler has taken.
    std::span<const float> UsedInput();
    /// The frames after those, rendered as far as they are missing.
    std::span<const float> NextInput(IFrameSource& source, int frames);

    void PassThrough(IFrameSource& source, std::span<float> output);

    /// Runs `process(input, rest of output)` until the output is full; `needed(frames)` is the input that those take.
    template <typename TNeeded, typename TProcess>
    void Pump(IFrameSource& source, std::span<float> output, TNeeded needed, TProcess process);

    bool m_wantsPolyphase = false;
    double m_askedRatio = 1.0;
    double m_ratio = 1.0;
    CLinearResampler m_linear;
    std::unique_ptr<CPolyphaseResampler> m_polyphase;

    CBuffer<float> m_input;      ///< It starts with a history of silence.
    int m_next = kHistoryFrames; ///< The first frame of it that no resampler has taken.
    int m_end = kHistoryFrames;
};
