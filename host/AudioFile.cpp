/*
 * Hands out readers as plain pointers to positions in a list, so several can walk the same content
 * independently. Construction registers the object with the host for two services, and destruction
 * withdraws both. Samples leave on the 16-bit scale, though the content holds them on the scale of
 * 1.
 */
#include "host/AudioFile.h"

namespace host
{
// m_memory must be built before m_content, which refers into it; the order of the fields ensures
// that.
CAudioFile::CAudioFile(CStandInHost& host, const TAudio& audio)
    : m_host(host), m_memory(std::in_place, audio), m_content(*m_memory)
{
    m_host.Offer<IHostAudioSource>(this);
    m_host.Offer<IHostSourceInfo>(this);
}

CAudioFile::CAudioFile(CStandInHost& host, IAudioContent& content) : m_host(host), m_content(content)
{
    m_host.Offer<IHostAudioSource>(this);
    m_host.Offer<IHostSourceInfo>(this);
}

CAudioFile::~CAudioFile()
{
    m_host.Offer<IHostAudioSource>(nullptr);
    m_host.Offer<IHostSourceInfo>(nullptr);
}

TAESourceDesc CAudioFile::Description() const
{
    TAESourceDesc source{};
    source.sampleRate = m_content.SampleRate();
    source.channelCount = m_content.Channels();
    source.frameCount = m_content.Frames();
    source.handle = 1;
    return source;
}

TAEReaderOpenInfo* CAudioFile::GetSourceInfo(TAEReaderOpenInfo* out, TAESourceDesc source)
{
    *out = {};
    out->bytesPerSample = sizeof(int16_t);
    out->channelCount = m_content.Channels();
    out->handle = source.handle;
    return out;
}

void* CAudioFile::OpenReader(TAEReaderOpenInfo, int64_t start, int, const char*, int, int)
{
    // A list never moves its elements, so this address stays valid while other readers open and
    // close.
    return &m_readers.emplace_back(start);
}

float CAudioFile::ReadSample(void* reader)
{
    const int64_t index = (*static_cast<int64_t*>(reader))++;
    // A content sample of 0.5 leaves as 16384.
    return m_content.Sample(index) * kShortScale;
}

void CAudioFile::CloseReader(void* reader, const char*, int)
{
    m_readers.remove_if([reader](const int64_t& open) { return &open == reader; });
}
} // namespace host
