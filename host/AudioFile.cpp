#include "host/AudioFile.h"

namespace host
{
CAudioFile::CAudioFile(CStandInHost& host, const TAudio& audio) : m_host(host), m_audio(audio)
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
    source.sampleRate = m_audio.sampleRate;
    source.channelCount = m_audio.channels;
    source.frameCount = m_audio.Frames();
    source.handle = 1;
    return source;
}

TAEReaderOpenInfo* CAudioFile::GetSourceInfo(TAEReaderOpenInfo* out, TAESourceDesc source)
{
    *out = {};
    out->bytesPerSample = sizeof(int16_t);
    out->channelCount = m_audio.channels;
    out->handle = source.handle;
    return out;
}

void* CAudioFile::OpenReader(TAEReaderOpenInfo, int64_t start, int, const char*, int, int)
{
    return &m_readers.emplace_back(start);
}

float CAudioFile::ReadSample(void* reader)
{
    const int64_t index = (*static_cast<int64_t*>(reader))++;
    return index >= 0 && index < std::ssize(m_audio.samples) ? m_audio.samples[static_cast<size_t>(index)] * kShortScale
                                                             : 0;
}

void CAudioFile::CloseReader(void* reader, const char*, int)
{
    m_readers.remove_if([reader](const int64_t& open) { return &open == reader; });
}
} // namespace host
