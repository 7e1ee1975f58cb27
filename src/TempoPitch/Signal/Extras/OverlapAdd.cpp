/*
 * Lays a piece of stereo into a target in three steps: a rising fade is added, the middle is
 * copied over what was there, and a falling fade is added. OverlapAdd first settles the lengths
 * and the place in the source; CLayer then carries a position in both buffers from step to step,
 * so the order of the calls decides where each part lands. Positions count frames and are doubled
 * to index the interleaved samples. The sample type picks the Accumulate that either adds freely
 * or saturates.
 */
#include "TempoPitch/Signal/Extras/OverlapAdd.h"

#include "TempoPitch/Signal/Simd.h"

#include <cmath>
#include <utility>

namespace
{
void Accumulate(float& sum, float value)
{
    sum += value;
}

void Accumulate(int16_t& sum, float value)
{
    // The sum is formed as a float and clamped before the cast, which then drops the fraction: 100
    // plus -0.5 is stored as 99.
    sum = static_cast<int16_t>(std::clamp<float>(sum + value, INT16_MIN, INT16_MAX));
}

/// The gain that many frames from the fade's silent end.
TQuad FadeGain(const TFade& fade, TQuad distance)
{
    // Over 4 frames a rise runs 0, 0.25, 0.5, 0.75 and a fall 1, 0.75, 0.5, 0.25, so the two add
    // up to 1 at each frame.
    if (fade.shape == FadeShape::Linear)
        return distance / fade.frames;
    // Distances N and N - 1 get the same gain with this period. The lower bound of 1 keeps a fade
    // of half a frame from dividing by 0.
    const float period = std::max(2 * fade.frames - 1, 1.0f);
    return 0.5f - 0.5f * simd::SinCos(distance * (2 * simd::kPi / period)).re;
}

/// Walks through source and target together, leaving out the frames that lie outside either.
template <typename TSample>
class CLayer
{
public:
    CLayer(std::span<const TSample> source, int64_t from, std::span<TSample> target, int64_t to)
        : m_source(source), m_target(target), m_from(from), m_to(to)
    {
    }

    void Copy(int frames)
    {
        const TRun run = Advance(frames);
        std::copy_n(run.source, 2 * run.frames, run.target);
    }

    /// `direction` is 1 for a fade that rises and -1 for one that falls.
    void Fade(const TFade& fade, float direction)
    {
        // Leaving before Advance keeps the positions where they are, so the next part moves up
        // into the place of the fade.
        if (fade.shape != FadeShape::Linear && fade.shape != FadeShape::RaisedCosine)
            return;

        const TRun run = Advance(static_cast<int>(std::ceil(fade.frames)));
        const float start = direction > 0 ? 0 : fade.frames;
        simd::ForEachQuad(run.frames, [&](size_t index, size_t available) {
            // Frames clipped from the start still count as elapsed, so a fade that begins outside
            // a buffer enters with the gain it would have had there.
            const TQuad elapsed = TQuad{0, 1, 2, 3} + static_cast<float>(run.skipped + static_cast<int>(index));
            const TQuad gains = FadeGain(fade, start + elapsed * direction);
            for (size_t sample = 0; sample < 2 * available; ++sample)
                Accumulate(run.target[2 * index + sample], gains[sample / 2] * run.source[2 * index + sample]);
        });
    }

private:
    struct TRun
    {
        const TSample* source = nullptr;
        TSample* target = nullptr;
        int frames = 0;
        int skipped = 0;
    };

    TRun Advance(int frames)
    {
        // Both positions move by the full length even if nothing can be copied, which keeps the
        // later parts in place.
        const int64_t from = std::exchange(m_from, m_from + frames);
        const int64_t to = std::exchange(m_to, m_to + frames);
        // For 10 frames from source frame -3 to target frame 0, `first` is 3: the run has 7
        // frames, starting at source frame 0 and target frame 3.
        const int64_t first = std::max<int64_t>({0, -from, -to});
        const int64_t end = std::min<int64_t>({frames, std::ssize(m_source) / 2 - from, std::ssize(m_target) / 2 - to});
        if (first >= end)
            return {};
        return {m_source.data() + 2 * (from + first), m_target.data() + 2 * (to + first), static_cast<int>(end - first),
                static_cast<int>(first)};
    }

    std::span<const TSample> m_source;
    std::span<TSample> m_target;
    int64_t m_from;
    int64_t m_to;
};

template <typename TSample>
void OverlapAdd(std::span<const TSample> source, std::span<TSample> target, TOverlapAdd piece)
{
    if (piece.length <= 0)
        return;

    const double middle = std::trunc(static_cast<double>(piece.length) - piece.fadeIn.frames - piece.fadeOut.frames);
    // A NaN length fails these comparisons too. Both fades are then dropped together and the whole
    // piece is copied.
    const bool fades = middle >= 0 && piece.fadeIn.frames >= 0 && piece.fadeOut.frames >= 0;
    if (!fades)
        piece.fadeIn = piece.fadeOut = {};

    const int64_t shifted = int64_t{piece.sourceOffset} + piece.extraOffset;
    const double spareSamples = static_cast<double>(std::ssize(source) - 2 * (shifted + piece.length));
    // Uses the fade-in as settled above. With 1,000 samples, a shifted start of 100 and a length
    // of 390, 20 samples are spare; a fade-in of 20 frames then falls back to `sourceOffset`
    // alone.
    const bool fits = shifted >= 0 && spareSamples > piece.fadeIn.frames;

    CLayer<TSample> layer(source, fits ? shifted : piece.sourceOffset, target, piece.targetOffset);
    layer.Fade(piece.fadeIn, 1);
    layer.Copy(fades ? static_cast<int>(middle) : piece.length);
    layer.Fade(piece.fadeOut, -1);
}
} // namespace

void OverlapAddStereoFloat(std::span<const float> source, std::span<float> target, const TOverlapAdd& piece)
{
    OverlapAdd(source, target, piece);
}

void OverlapAddStereoShort(std::span<const int16_t> source, std::span<int16_t> target, const TOverlapAdd& piece)
{
    OverlapAdd(source, target, piece);
}
