/*
 * Serves an effect's requests for audio from samples held in memory. Fill is the callback, and it
 * finds its source through the descriptor's data pointer. A pull writes the samples, attaches the
 * markers of the same range and only then advances the position, since both steps measure from it.
 * A request without a buffer leaves the position alone.
 */
#include "host/Source.h"

#include "host/Markers.h"

#include <emmintrin.h>

#include <algorithm>
#include <span>

namespace host
{
namespace
{
/// `ToShort` of each sample, four at a time: a host hands its audio over at the cost of a copy.
void ToShorts(std::span<const float> samples, int16_t* out)
{
    size_t i = 0;
    for (; i + 4 <= samples.size(); i += 4, out += 4)
    {
        const __m128 scaled = _mm_mul_ps(_mm_loadu_ps(&samples[i]), _mm_set1_ps(kShortScale));
        // A NaN is unordered with itself, so its mask is zero and it becomes silence.
        const __m128 numbers = _mm_and_ps(scaled, _mm_cmpord_ps(scaled, scaled));
        // Limits before converting: a scaled value of 3e9 does not fit an int32 and would turn
        // into the lowest integer, a full negative peak instead of 32767.
        const __m128 limited = _mm_min_ps(_mm_max_ps(numbers, _mm_set1_ps(-32768.0f)), _mm_set1_ps(32767.0f));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out), _mm_packs_epi32(_mm_cvtps_epi32(limited), __m128i{}));
    }
    // The last zero to three samples: of 10, the loop takes 8 and this takes 2.
    std::transform(samples.begin() + static_cast<ptrdiff_t>(i), samples.end(), out, ToShort);
}
} // namespace

template <typename TSample>
void CSource::Read(TSample* out, int frames, int channels) const
{
    const int64_t length = audio.Frames();
    // The position itself is never wrapped: with 100 frames looped, position 250 reads from frame
    // 50. An empty source skips the division and gives silence.
    int64_t frame = looped && length > 0 ? position % length : position;

    // The usual case is one run, so that the time of a block is the module's and not this host's.
    if (channels == audio.channels && frame + frames <= length)
    {
        const auto run = std::span(audio.samples)
                             .subspan(static_cast<size_t>(frame * channels), static_cast<size_t>(frames * channels));
        if constexpr (std::is_same_v<TSample, float>)
            std::ranges::copy(run, out);
        else
            ToShorts(run, out);
        return;
    }

    for (int i = 0; i < frames; ++i, ++frame)
    {
        if (looped && frame == length)
            frame = 0;
        for (int channel = 0; channel < channels; ++channel)
        {
            // A mono source fills both channels of a stereo request, while a mono request takes
            // just the first channel of a stereo source.
            const auto index = static_cast<size_t>(frame * audio.channels + std::min(channel, audio.channels - 1));
            const float sample = frame < length ? audio.samples[index] : 0.0f;
            if constexpr (std::is_same_v<TSample, float>)
                *out++ = sample;
            else
                *out++ = ToShort(sample);
        }
    }
}

void CSource::AttachMarkers(CAsynchFillContext& context, int frames) const
{
    // Counts the beats of the whole source, not those of this block.
    context.markerCount = static_cast<int>(std::ranges::count(markers, "Beat", &TSourceMarker::name));
    auto marker = std::ranges::lower_bound(markers, position, {}, &TSourceMarker::frame);
    // Offsets are relative to the block: at position 1000 with 512 frames, a marker at 1200 is
    // added as 200, and one at 1512 waits for the next block.
    for (; marker != markers.end() && marker->frame < position + frames; ++marker)
        AddPendingMarker(context, marker->frame - position, marker->name);
}

int CSource::Fill(CAsynchFillContext* context)
{
    // An empty request asks only for the number of markers, and may come without the descriptor.
    if (!context->source)
        return true;

    CSource& source = *static_cast<CSource*>(context->source->data);
    if (!context->fillBuffer)
    {
        source.AttachMarkers(*context, 0);
        return true;
    }
    // Runs before the failure check, so the hook can make this very pull fail. A failed pull does
    // not move the position.
    if (source.beforePull)
        source.beforePull();
    if (source.failing)
        return false;

    const TSampleLayout layout = context->inputLayout;
    const int frames = context->fillBytes / Layout::FrameBytes(layout);
    const int channels = Layout::IsStereo(layout) ? 2 : 1;
    if (Layout::IsFloat(layout))
        source.Read(reinterpret_cast<float*>(context->fillBuffer), frames, channels);
    else
        source.Read(reinterpret_cast<int16_t*>(context->fillBuffer), frames, channels);

    source.AttachMarkers(*context, frames);
    source.position += frames;
    return true;
}
} // namespace host
