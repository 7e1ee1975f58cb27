#pragma once

#include <cstdint>
#include <span>
#include <type_traits>

/// Resamples a stereo stream of float or 16-bit samples by joining its frames with straight lines.
template <typename TSample>
class CLinearInterpolator
{
public:
    struct TFrame
    {
        TSample left;
        TSample right;
    };

    /// Forgets the stream.
    void Clear() { *this = {}; }

    /// Starts a stream. Its first frame only serves as the start of the first line: a factor of 1 drops it.
    void Start()
    {
        Clear();
        m_phase = kWholeFrame;
    }

    /// Fills `output`, moving `factor` frames of input on for each frame, and answers the part that it did not reach.
    /// `input` must not be empty; what remains of it was not used up. When it runs out, `refill()` gives the next
    /// frames, or none to stop.
    template <typename TRefill>
    std::span<TFrame> Process(std::span<TFrame> output, std::span<const TFrame>& input, float factor, TRefill refill)
    {
        const auto step = static_cast<TPhase>(factor * kWholeFrame);

        // The state is kept in locals because the writes to `output` could otherwise alias it.
        TPhase phase = m_phase;
        TFrame previous = m_previous;
        const TFrame* next = input.data();
        const TFrame* end = next + input.size();

        const auto advance = [&] {
            for (phase += step; phase >= kWholeFrame;)
            {
                phase -= kWholeFrame;
                previous = *next++;
                if (next != end) [[likely]]
                    continue;

                const std::span<const TFrame> more = refill();
                if (more.empty())
                    return false;
                next = more.data();
                end = next + more.size();
            }
            return true;
        };

        auto frame = output.begin();
        for (; frame != output.end() && advance(); ++frame)
            *frame = {Between(previous.left, next->left, phase), Between(previous.right, next->right, phase)};

        m_phase = phase;
        m_previous = previous;
        input = {next, end};
        return {frame, output.end()};
    }

private:
    static constexpr bool kIsFloat = std::is_same_v<TSample, float>;
    static constexpr int kFractionBits = 16;

    /// The position between two frames: fixed point for 16-bit samples.
    using TPhase = std::conditional_t<kIsFloat, float, int32_t>;
    static constexpr TPhase kWholeFrame = kIsFloat ? 1 : 1 << kFractionBits;

    static TSample Between(TSample from, TSample to, TPhase phase)
    {
        if constexpr (kIsFloat)
            return from + (to - from) * phase;
        else
            return static_cast<TSample>(from + ((int64_t{to - from} * phase) >> kFractionBits));
    }

    TPhase m_phase = 0;
    TFrame m_previous = {};
};
