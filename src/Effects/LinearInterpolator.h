#pragma once

#include <algorithm>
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
        const auto step = static_cast<int64_t>(factor * kWholeFrame);

        // The state is kept in locals because the writes to `output` could otherwise alias it.
        int64_t phase = m_phase;
        TFrame previous = m_previous;
        std::span<const TFrame> piece = input;

        auto frame = output.begin();
        for (; frame != output.end(); ++frame)
        {
            for (phase += step; !piece.empty() && WholeFrames(phase) >= piece.size(); piece = refill())
            {
                previous = piece.back();
                phase -= std::ssize(piece) * kWholeFrame;
            }
            // The frame that the input did not reach is made next time, from where the last one lay: its step
            // would else be taken twice, and the frame of input after it skipped.
            if (piece.empty())
            {
                phase -= step;
                break;
            }

            const size_t next = WholeFrames(phase);
            *frame = Between(next > 0 ? piece[next - 1] : previous, piece[next], phase & (kWholeFrame - 1));
        }

        const size_t used = std::min(WholeFrames(phase), piece.size());
        m_previous = used > 0 ? piece[used - 1] : previous;
        m_phase = phase - static_cast<int64_t>(used) * kWholeFrame;
        input = piece.subspan(used);
        return {frame, output.end()};
    }

private:
    static constexpr bool kIsFloat = std::is_same_v<TSample, float>;
    static constexpr int kFractionBits = kIsFloat ? 31 : 16;
    static constexpr int64_t kWholeFrame = int64_t{1} << kFractionBits;

    static size_t WholeFrames(int64_t phase) { return static_cast<size_t>(phase >> kFractionBits); }

    static TFrame Between(const TFrame& from, const TFrame& to, int64_t fraction)
    {
        const auto between = [fraction](TSample first, TSample second) {
            if constexpr (kIsFloat)
                return first + (second - first) * (static_cast<float>(static_cast<int32_t>(fraction)) / kWholeFrame);
            else
                return static_cast<TSample>(first + (((second - first) * fraction) >> kFractionBits));
        };
        return {between(from.left, to.left), between(from.right, to.right)};
    }

    /// How far past `m_previous` the last output frame lay, in fixed point. It lies before it, less than one step,
    /// when the input ran out just after a piece.
    int64_t m_phase = 0;
    TFrame m_previous = {};
};
