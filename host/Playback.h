#pragma once

#include "host/Source.h"

#include <TempoPitch/IAudioEffect.h>

#include <span>

namespace host
{
struct TPlaybackOptions
{
    TSampleLayout input = Layout::FloatStereo;
    TSampleLayout output = Layout::FloatStereo;
    int blockFrames = 512; ///< The block length that the effect is told; 0 for unknown.
};

/// What a playback pulls from: a source's descriptor, the callback to install it with, and its sample rate.
struct TPulledSource
{
    TFillSource descriptor;
    FillCallback fill;
    int sampleRate;
};

/// An effect or a chain that plays a source: global play from construction to destruction.
class CPlayback
{
public:
    /// Throws when the effect does not start.
    CPlayback(IAudioEffect& effect, const TPulledSource& source, const TPlaybackOptions& options = {});
    CPlayback(IAudioEffect& effect, CSource& source, const TPlaybackOptions& options = {})
        : CPlayback(effect, {source.Descriptor(), CSource::Fill, source.audio.sampleRate}, options)
    {
    }
    CPlayback(const CPlayback&) = delete;
    CPlayback& operator=(const CPlayback&) = delete;
    ~CPlayback() { m_effect.GlobalPlayStop(); }

    /// Has the effect calculate one block, in the output layout. Answers its status.
    int Calculate(std::span<uint8_t> block);

    /// Appends one block to `audio`, on the scale of 1. Throws when the effect fails.
    void RenderBlock(TAudio& audio, int frames);

    /// The next `frames` frames, calculated in blocks of `blockFrames`, by default of the length the effect was told.
    TAudio Render(int64_t frames, int blockFrames = 0);

    /// Play goes on from another place, as a host's does when its user moves the cursor: the effect is told, and the
    /// next block is asked for at `frame`. An effect that follows jumps starts again from there; the source's own
    /// position is the caller's to move.
    int GoOnFrom(int64_t frame)
    {
        m_frame = frame;
        return m_effect.SetPosition(frame);
    }

    /// Audio without samples, of the output's rate and channels.
    TAudio EmptyOutput() const;

    /// The time that the effect took for the last block, its pulls from the source included.
    double LastBlockSeconds() const { return m_lastBlockSeconds; }

private:
    IAudioEffect& m_effect;
    TPulledSource m_source;
    TPlaybackOptions m_options;
    std::vector<uint8_t> m_block;
    int64_t m_frame = 0;
    double m_lastBlockSeconds = 0.0;
};
} // namespace host
