/*
 * Grains are read into a scratch buffer, faded there and added to a window of sums that starts at
 * the next output frame. Mixing copies the front of that window out and moves it on, so a grain
 * has to be added before the mix that reaches its frames. The window grows with silence when a
 * caller reaches past what has been laid.
 */
#include "TempoPitch/Grains/GrainProcessor.h"

#include "TempoPitch/Engine/Scratch.h"
#include "TempoPitch/Signal/Vector.h"

namespace
{
/// Multiplies frames `first` to `end` by a gain that is `gain` at frame 0 and changes by `slope` a frame.
void Ramp(std::span<float> samples, int first, int end, float gain, float slope)
{
    for (int i = first; i < end; ++i)
    {
        const float now = gain + slope * static_cast<float>(i);
        samples[2 * i] *= now;
        samples[2 * i + 1] *= now;
    }
}
} // namespace

void ApplyFades(std::span<float> samples, int fadeIn, int fadeOut)
{
    const int frames = FrameCount(samples);
    const int inEnd = std::min(fadeIn, frames);
    const int outStart = std::max(frames - fadeOut, 0);
    const float rise = inEnd > 0 ? 1.0f / static_cast<float>(inEnd) : 0.0f;
    const float fall = outStart < frames ? 1.0f / static_cast<float>(frames - outStart) : 0.0f;

    // Where the fades overlap, the fade-out takes its share from what the fade-in has reached.
    const std::span<float> tail = samples.subspan(2 * outStart);
    const int overlap = std::max(inEnd - outStart, 0);
    Ramp(samples, 0, inEnd - overlap, 0.0f, rise);
    // With 4 frames, a fade-in of 4 and a fade-out of 2, the gains run 0, 0.25, 0.5, 0.25: the
    // overlap starts at 0.25 * 2 and changes by 0.25 - 0.5 a frame.
    Ramp(tail, 0, overlap, rise * static_cast<float>(outStart), rise - fall);
    Ramp(tail, overlap, frames - outStart, 1.0f, -fall);
}

std::span<float> CGrainProcessor::ReadGrain(int64_t srcStart, int frames)
{
    const std::span<float> samples = ScratchFrames(m_grain, frames);
    m_input.Read(srcStart, samples);
    return samples;
}

std::span<float> CGrainProcessor::Ahead(int64_t frames)
{
    const auto count = static_cast<size_t>(2 * frames);
    if (m_first + count > m_sums.size())
    {
        // Twice the room that is needed, so that moving to the front is rare.
        MyMemCopy(m_sums.data(), m_sums.data() + m_first, m_count * sizeof(float));
        m_first = 0;
        ScratchFrames(m_sums, 2 * frames);
    }

    const std::span<float> sums(m_sums.data() + m_first, count);
    // Values past the old count may be left over from earlier sums, so they are cleared as the
    // count takes them in.
    if (count > m_count)
        std::ranges::fill(sums.subspan(std::exchange(m_count, count)), 0.0f);
    return sums;
}

void CGrainProcessor::AddGrain(int64_t outStart, std::span<const float> samples)
{
    const int64_t end = outStart + FrameCount(samples) - m_position;
    if (end <= 0)
        return;

    const std::span<float> sums = Ahead(end);
    // Both spans end on the same output frame, so matching their tails drops what is late: at
    // position 100, a grain of 30 frames from 90 adds its last 20.
    const size_t count = std::min(samples.size(), sums.size());
    SigAddInPlace(samples.last(count), sums.last(count));
}

void CGrainProcessor::CreateGrain(const TGrainRecord& grain)
{
    const std::span<float> samples = ReadGrain(grain.srcStart, grain.length);
    ApplyFades(samples, grain.fadeIn, grain.fadeOut);
    AddGrain(grain.outStart, samples);
}

void CGrainProcessor::FadeOutGrains(int64_t outStart, int frames)
{
    const std::span<float> kept = Ahead(std::max<int64_t>(outStart - m_position, 0) + frames);
    ApplyFades(kept, 0, frames);
    // Shrinking the count is what drops the later sums; `Ahead` clears them before they are used
    // again.
    m_count = kept.size();
}

void CGrainProcessor::MixGrains(std::span<float> output)
{
    std::ranges::copy(Ahead(FrameCount(output)), output.begin());
    m_first += output.size();
    m_count -= output.size();
    m_position += FrameCount(output);
}
