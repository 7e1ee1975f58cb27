#pragma once

#include "Base/Buffer.h"

#include <algorithm>

/// The newest frames of a stereo stream, addressed by their position in it. Samples are held as floats on the scale
/// of 1, whichever format they came in, and are always finite.
class CFrameRing
{
public:
    /// Makes room for at least `frames` frames, keeping what is held. False, and unchanged, on failure.
    [[nodiscard]] bool Reserve(int frames);

    /// Empties the ring; the next frame appended gets that position.
    void Restart(int64_t position = 0) { m_start = m_end = position; }
    /// Forgets the frames from `end` on; the next frame appended gets that position.
    void Truncate(int64_t end) { m_end = std::clamp(end, m_start, m_end); }

    /// Appends interleaved frames, pushing the oldest out. Room must have been reserved.
    void Append(std::span<const float> samples);
    void Append(std::span<const int16_t> samples);

    /// Fills `samples` with the interleaved frames from `position` on; frames that are not held read as silence.
    void Read(int64_t position, std::span<float> samples) const;

    int Capacity() const { return m_samples.Count() / 2; }
    /// The position of the oldest frame held, and the one after the newest.
    int64_t Start() const { return m_start; }
    int64_t End() const { return m_end; }

private:
    template <typename TSample>
    void AppendAny(std::span<const TSample> samples);

    /// The storage of up to `frames` frames from `position` on, as far as it runs without wrapping.
    std::span<float> Run(int64_t position, int64_t frames);
    std::span<const float> Run(int64_t position, int64_t frames) const;

    CBuffer<float> m_samples;
    int64_t m_start = 0;
    int64_t m_end = 0;
};
