/*
 * Drives an effect block by block and collects what it calculates as float audio. The constructor
 * starts global play; each call of Calculate then asks for the block at m_frame and moves m_frame
 * on, so blocks follow one another without the caller counting. Render splits a length into
 * blocks, and RenderBlock has Calculate fill each one, turns a negative status into an exception
 * and appends the samples.
 */
#include "host/Playback.h"

#include "host/Effect.h"

#include <chrono>
#include <stdexcept>

namespace host
{
namespace
{
constexpr int kUsualBlockFrames = 512;

void Require(int status, const char* step)
{
    if (status < 0)
        throw std::runtime_error(std::string(step) + " failed with status " + std::to_string(status));
}
} // namespace

CPlayback::CPlayback(IAudioEffect& effect, const TPulledSource& source, const TPlaybackOptions& options)
    : m_effect(effect), m_source(source), m_options(options)
{
    const int blockBytes = options.blockFrames * Layout::FrameBytes(options.output);
    TAudioFormat format = MakeFormat(*effect.GetHost(), source.sampleRate, blockBytes);
    // When this throws, the destructor does not run, so GlobalPlayStop is not called for a play
    // that never started.
    Require(effect.GlobalPlayStart(&format), "starting play");
}

int CPlayback::Calculate(std::span<uint8_t> block)
{
    const int bytes = static_cast<int>(block.size());

    const auto start = std::chrono::steady_clock::now();
    const int status = m_effect.CalcFromSource(block.data(), bytes, &m_source.descriptor, m_frame, m_options.input,
                                               m_options.output, m_source.fill);
    m_lastBlockSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    // Moves on whatever the status is, by whole frames of the output layout.
    m_frame += bytes / Layout::FrameBytes(m_options.output);
    return status;
}

void CPlayback::RenderBlock(TAudio& audio, int frames)
{
    m_block.resize(static_cast<size_t>(frames) * Layout::FrameBytes(m_options.output));
    Require(Calculate(m_block), "calculating a block");

    const int count = frames * audio.channels;
    if (Layout::IsFloat(m_options.output))
        std::copy_n(reinterpret_cast<const float*>(m_block.data()), count, std::back_inserter(audio.samples));
    else
        for (const int16_t sample : std::span(reinterpret_cast<const int16_t*>(m_block.data()), count))
            audio.samples.push_back(sample / kShortScale);
}

TAudio CPlayback::Render(int64_t frames, int blockFrames)
{
    if (blockFrames == 0)
        blockFrames = m_options.blockFrames > 0 ? m_options.blockFrames : kUsualBlockFrames;

    TAudio audio = EmptyOutput();
    // The last block takes the rest: 1200 frames in blocks of 512 are 512, 512 and 176.
    for (int64_t done = 0; done < frames; done += blockFrames)
        RenderBlock(audio, static_cast<int>(std::min<int64_t>(blockFrames, frames - done)));
    return audio;
}

TAudio CPlayback::EmptyOutput() const
{
    return {{}, Layout::IsStereo(m_options.output) ? 2 : 1, m_source.sampleRate};
}
} // namespace host
