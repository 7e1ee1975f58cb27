#include "host/Program/FileSource.h"

#include "host/Markers.h"

#include <chrono>
#include <utility>

namespace host
{
namespace
{
/// Whether the module asks for the file's own samples, which can then be copied as they are.
bool IsOwnLayout(TSampleLayout layout, const TWavShape& shape)
{
    const WavEncoding encoding = Layout::IsFloat(layout) ? WavEncoding::Float : WavEncoding::Pcm16;
    return encoding == shape.encoding && (Layout::IsStereo(layout) ? 2 : 1) == shape.channels;
}
} // namespace

CFileSource::CFileSource(CWavReader& reader, std::vector<TSourceMarker> markers)
    : m_reader(reader), m_markers(std::move(markers)),
      m_markerCount(static_cast<int>(std::ranges::count(m_markers, "Beat", &TSourceMarker::name)))
{
}

int CFileSource::Fill(CAsynchFillContext* context)
{
    // An empty request asks only for the number of markers, and may come without the descriptor.
    if (!context->source)
        return true;

    CFileSource& source = *static_cast<CFileSource*>(context->source->data);
    if (!context->fillBuffer)
    {
        source.AttachMarkers(*context, 0);
        return true;
    }

    // No exception may pass through the module: a failure is kept until the block is over.
    try
    {
        source.Read(*context);
    }
    catch (...)
    {
        source.m_failure = std::current_exception();
    }
    return !source.m_failure;
}

void CFileSource::Prepare()
{
    m_reader.KeepAhead(m_position);
    m_reader.TakeFileSeconds();
    m_hostSeconds = 0.0;
}

double CFileSource::TakeFillSeconds()
{
    if (m_failure)
        std::rethrow_exception(std::exchange(m_failure, nullptr));
    return m_reader.TakeFileSeconds() + std::exchange(m_hostSeconds, 0.0);
}

void CFileSource::Read(CAsynchFillContext& context)
{
    const TSampleLayout layout = context.inputLayout;
    const int frames = context.fillBytes / Layout::FrameBytes(layout);
    const int channels = Layout::IsStereo(layout) ? 2 : 1;
    const TWavShape& shape = m_reader.Shape();
    if (IsOwnLayout(layout, shape))
    {
        m_reader.ReadFrames(m_position, {reinterpret_cast<char*>(context.fillBuffer),
                                         static_cast<size_t>(frames) * Layout::FrameBytes(layout)});
    }
    else
    {
        // Decoding is the host's work as much as reading is, and takes long for 24-bit files. The time of the whole
        // fill counts, so the reader's count of its waits within it is dropped.
        m_hostSeconds += m_reader.TakeFileSeconds();
        const auto start = std::chrono::steady_clock::now();
        m_samples.resize(static_cast<size_t>(frames) * shape.channels);
        m_reader.ReadSamples(m_position, m_samples);
        auto* const floats = reinterpret_cast<float*>(context.fillBuffer);
        auto* const shorts = reinterpret_cast<int16_t*>(context.fillBuffer);
        for (int i = 0; i < frames * channels; ++i)
        {
            const float sample = m_samples[static_cast<size_t>(i / channels * shape.channels +
                                                               std::min(i % channels, shape.channels - 1))];
            if (Layout::IsFloat(layout))
                floats[i] = sample;
            else
                shorts[i] = ToShort(sample);
        }
        m_hostSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        m_reader.TakeFileSeconds();
    }

    AttachMarkers(context, frames);
    m_position += frames;
}

void CFileSource::AttachMarkers(CAsynchFillContext& context, int frames) const
{
    context.markerCount = m_markerCount;
    auto marker = std::ranges::lower_bound(m_markers, m_position, {}, &TSourceMarker::frame);
    for (; marker != m_markers.end() && marker->frame < m_position + frames; ++marker)
        AddPendingMarker(context, marker->frame - m_position, marker->name);
}
} // namespace host
