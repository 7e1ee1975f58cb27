#pragma once

#include <array>
#include <cstdint>
#include <span>

/// A crossfade from a tail, the stereo frames that a way of playing would have played next, into the audio of the way
/// that takes over. It goes on across blocks for as long as the tail lasts.
class CTailFade
{
public:
    static constexpr int kFrames = 200;
    /// On the scale of 1.
    using TTail = std::array<float, 2 * kFrames>;

    /// The next frames fade in from `tail`. A fade still under way goes on inside it, since that mix is what played.
    void Start(const TTail& tail);
    void Stop() { m_mixed = m_tail.size(); }

    /// Whether blocks still have some of the tail to mix with.
    bool IsUnderWay() const { return m_mixed < m_tail.size(); }

    /// Mixes the start of a block of stereo samples with what is left of the tail.
    void Apply(std::span<float> samples);
    /// The same for a block of 16-bit or float samples.
    void Apply(std::span<uint8_t> block, bool shortSamples);

private:
    template <typename TSample>
    void Mix(std::span<TSample> samples);
    /// How much of the new audio the fade lets hear at a sample of the tail: from 0 to 1 over its frames.
    static float Weight(size_t sample) { return static_cast<float>(sample / 2) / kFrames; }

    TTail m_tail{};
    size_t m_mixed = m_tail.size(); ///< Samples of the tail that blocks have been mixed with.
};
