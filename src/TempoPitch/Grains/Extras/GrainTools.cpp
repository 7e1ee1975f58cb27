/*
 * Rescales, stretches or resamples a single grain in the caller's buffers. The stretch keeps the
 * pitch by laying overlapping pieces of the grain at a wider or narrower spacing, with one
 * template behind the float and 16-bit entry points; the resampler changes the pitch along with
 * the length. Both answer 0 when they write nothing, so a caller has to check the result before
 * using the target.
 */
#include "TempoPitch/Grains/Extras/GrainTools.h"

#include "TempoPitch/Signal/Extras/OverlapAdd.h"
#include "TempoPitch/Signal/Extras/SourceCorrelation.h"

#include <cmath>
#include <vector>

namespace
{
constexpr int kStereo = 2;
constexpr int kCorrelationSize = 2048;

/// Finds the place near a frame of a grain that sounds most like another.
class CJoinFinder
{
public:
    template <typename TSample>
    CJoinFinder(std::span<const TSample> grain, int overlap)
        : m_grain(grain.begin(), grain.end()), m_correlation{kCorrelationSize, std::min(overlap, kCorrelationSize)}
    {
    }

    int Near(int frame, int model)
    {
        // Grains of 2048 frames or fewer skip the correlation and join at the frame given.
        const bool longEnough = std::ssize(m_grain) > kStereo * kCorrelationSize;
        return frame + (longEnough ? CorrelateStereo(m_grain, frame, model, m_correlation, m_windows) : 0);
    }

private:
    std::vector<float> m_grain;
    TCorrelation m_correlation;
    TFoldedWindows m_windows;
};

template <typename TSample, typename TOverlapAddFunction>
int StretchSegments(std::span<const TSample> grain, std::span<TSample> target, double factor, int overlap,
                    TOverlapAddFunction overlapAdd)
{
    const int frames = static_cast<int>(grain.size()) / kStereo;
    // The product is tested as a double before the cast, so a huge factor cannot overflow the int,
    // and the negated test also refuses NaN.
    if (overlap < 1 || !(factor > 0.0 && frames * factor < static_cast<double>(target.size() / kStereo + 1)))
        return 0;

    const int targetFrames = static_cast<int>(frames * factor);
    // 1000 frames at factor 1.2 and overlap 100 give 2 joins, segments of 333 and a hop of 433.
    // Pieces start at 0, 433 and 866 in the target, and the last fills 334 frames to reach 1200.
    // Factor 1.5 needs 5 joins, which shrinks segments to 166, so the answer is 0.
    const int joins = std::max(std::abs(targetFrames - frames) / overlap, 1);
    const int segment = frames / (joins + 1);
    // Segments of at least two overlaps keep a shortened hop no smaller than the overlap, so the
    // two fades of a piece do not cross, and keep the upper limit of the clamp below from going
    // negative.
    if (segment / 2 < overlap)
        return 0;

    const int hop = segment + std::clamp(targetFrames - frames, -overlap, overlap);
    const TFade fade{static_cast<float>(overlap)};
    std::ranges::fill(target.first(kStereo * targetFrames), 0);

    CJoinFinder finder(grain, overlap);
    TOverlapAdd piece{.length = hop + overlap, .fadeOut = fade};
    for (int join = 1; join <= joins; ++join)
    {
        overlapAdd(grain, target, piece);
        // The model is the source frame where the previous piece begins to fade out, so the next
        // piece is matched to its continuation.
        piece.sourceOffset =
            std::clamp(finder.Near(join * segment, piece.sourceOffset + hop), 0, frames - piece.length);
        piece.targetOffset += hop;
        piece.fadeIn = fade;
    }

    // The last piece ends where the grain does.
    const int rest = targetFrames - piece.targetOffset;
    overlapAdd(grain, target,
               {.sourceOffset = frames - rest, .length = rest, .fadeIn = fade, .targetOffset = piece.targetOffset});
    return targetFrames;
}
} // namespace

void NormalizeHalfPeak(std::span<float> grain)
{
    for (size_t channel = 0; channel < kStereo; ++channel)
    {
        float peak = 0.0f;
        for (size_t i = channel; i < grain.size(); i += kStereo)
            peak = std::max(peak, grain[i]);
        // A peak of 0 skips the loop, which avoids dividing by it.
        for (size_t i = channel; peak > 0.0f && i < grain.size(); i += kStereo)
            grain[i] = grain[i] / peak * 0.5f;
    }
}

int StretchSegmentsFloat(std::span<const float> grain, std::span<float> target, double factor, int overlap)
{
    return StretchSegments(grain, target, factor, overlap, OverlapAddStereoFloat);
}

int StretchSegmentsShort(std::span<const int16_t> grain, std::span<int16_t> target, double factor, int overlap)
{
    return StretchSegments(grain, target, factor, overlap, OverlapAddStereoShort);
}

int ResampleShort(std::span<const int16_t> grain, std::span<int16_t> target, int channels, double factor)
{
    const int frames = static_cast<int>(grain.size()) / channels;
    if (frames == 0 || factor == 1.0 || !(factor > 0.0))
        return 0;

    const int targetFrames = static_cast<int>(std::min<double>(frames * factor, target.size() / channels));
    for (int frame = 0; frame < targetFrames; ++frame)
    {
        const double position = frame / factor;
        const int before = static_cast<int>(position);
        // At factor 2, 4 frames become 8: frame 3 reads halfway between 1 and 2, and frame 7, at
        // 3.5, holds the last frame instead of reading past the grain.
        const int after = std::min(before + 1, frames - 1);
        for (int channel = 0; channel < channels; ++channel)
            target[frame * channels + channel] = static_cast<int16_t>(
                std::lerp(grain[before * channels + channel], grain[after * channels + channel], position - before));
    }
    return targetFrames;
}
