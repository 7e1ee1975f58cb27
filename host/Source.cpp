#include "host/Source.h"

#include "host/Markers.h"

namespace host
{
template <typename TSample>
void CSource::Read(TSample* out, int frames, int channels) const
{
    const int64_t length = audio.Frames();
    int64_t frame = looped && length > 0 ? position % length : position;

    // The usual case is a plain copy, so that the time of a block is the module's and not this host's.
    if constexpr (std::is_same_v<TSample, float>)
        if (channels == audio.channels && frame + frames <= length)
        {
            std::copy_n(audio.samples.data() + frame * channels, frames * channels, out);
            return;
        }

    for (int i = 0; i < frames; ++i, ++frame)
    {
        if (looped && frame == length)
            frame = 0;
        for (int channel = 0; channel < channels; ++channel)
        {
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
    context.markerCount = static_cast<int>(std::ranges::count(markers, "Beat", &TSourceMarker::name));
    auto marker = std::ranges::lower_bound(markers, position, {}, &TSourceMarker::frame);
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
