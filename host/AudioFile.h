#pragma once

#include "host/Audio.h"
#include "host/StandInHost.h"

#include <list>
#include <optional>

namespace host
{
/// Audio that is read one sample at a time, in any order.
class IAudioContent
{
public:
    virtual int Channels() const = 0;
    virtual int SampleRate() const = 0;
    virtual int64_t Frames() const = 0;

    /// The interleaved sample at `index`, on the scale of 1; 0 outside the audio.
    virtual float Sample(int64_t index) = 0;

protected:
    ~IAudioContent() = default;
};

/// Audio in memory as content.
class CAudioInMemory final : public IAudioContent
{
public:
    explicit CAudioInMemory(const TAudio& audio) : m_audio(audio) {}

    int Channels() const override { return m_audio.channels; }
    int SampleRate() const override { return m_audio.sampleRate; }
    int64_t Frames() const override { return m_audio.Frames(); }
    float Sample(int64_t index) override
    {
        return index >= 0 && index < std::ssize(m_audio.samples) ? m_audio.samples[static_cast<size_t>(index)] : 0;
    }

private:
    const TAudio& m_audio;
};

/// One piece of audio that the module can ask about and read at will, as its analysers do. While it lives it is the
/// host's audio-source and source-information service. The audio must outlive it.
class CAudioFile final : public IHostAudioSource, public IHostSourceInfo
{
public:
    CAudioFile(CStandInHost& host, const TAudio& audio);
    CAudioFile(CStandInHost& host, IAudioContent& content);
    CAudioFile(const CAudioFile&) = delete;
    CAudioFile& operator=(const CAudioFile&) = delete;
    ~CAudioFile();

    TAESourceDesc Description() const;
    size_t OpenReaders() const { return m_readers.size(); }

    void* AE_CALL OpenReader(TAEReaderOpenInfo, int64_t start, int, const char*, int, int) override;
    float AE_CALL ReadSample(void* reader) override;
    float AE_CALL ReadSampleValue(void* reader) override { return ReadSample(reader); }
    void AE_CALL CloseReader(void* reader, const char*, int) override;

    bool AE_CALL GetSourcePath(TAESourceDesc, char*, int) override { return false; }
    TAESourceDesc* AE_CALL GetCurrentSource(TAESourceDesc* out) override { return &(*out = Description()); }
    TAESourceDetails* AE_CALL GetSourceDetails(TAESourceDetails* out, IAudioEffect*, TAESourceDesc) override
    {
        return &(*out = {});
    }
    TAEReaderOpenInfo* AE_CALL GetSourceInfo(TAEReaderOpenInfo* out, TAESourceDesc source) override;
    int AE_CALL Query30(TAESourceDesc) override { return 0; }
    int AE_CALL Query42(TAESourceDetails, int, int, int, TAESourceDesc) override { return 0; }
    int AE_CALL Query47(TAESourceDesc) override { return 0; }
    int AE_CALL Query50(TAESourceDesc, int) override { return 0; }

private:
    CStandInHost& m_host;
    std::optional<CAudioInMemory> m_memory;
    IAudioContent& m_content;
    std::list<int64_t> m_readers; ///< Each is the index of its next sample.
};
} // namespace host
