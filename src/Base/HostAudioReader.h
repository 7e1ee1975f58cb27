#pragma once

#include <TempoPitch/HostServices.h>

/// An open reader of one of the host's audio sources, or none.
class CHostAudioReader
{
public:
    CHostAudioReader() = default;
    CHostAudioReader(const CHostAudioReader&) = delete;
    CHostAudioReader& operator=(const CHostAudioReader&) = delete;
    ~CHostAudioReader() { Close(); }

    /// Opens a reader at a sample of the source, whose frames are its channels interleaved. False when the host has
    /// no audio service or refuses.
    bool Open(IAudioEffectHost* host, const TAEReaderOpenInfo& source, int64_t sample);
    void Close();

    // The next sample on the 16-bit scale, channels interleaved. The reader must be open.
    float ReadSample() { return m_service->ReadSample(m_reader); }
    float ReadSampleValue() { return m_service->ReadSampleValue(m_reader); }

private:
    IHostAudioSource* m_service = nullptr;
    void* m_reader = nullptr;
};

/// Where `ReadHostAudioBlock` takes its frames from.
struct THostAudioRequest
{
    IAudioEffectHost* host = nullptr;
    TAEReaderOpenInfo first{};  ///< A stereo source, or the left channel.
    TAEReaderOpenInfo second{}; ///< The right channel when the first source is mono.
    int64_t position = 0;       ///< The source position of frame 0; frames before the source's start are silent.
    int64_t endPosition = 0;    ///< The first source position that is not read.
    int firstFrame = 0;
    int frameEnd = 0;
    bool singleSource = false; ///< A mono first source gives mono output.
    bool scaleTo16Bit = false; ///< The host reads its four-byte sources on the scale of 1.

    const void* block = nullptr; ///< Stereo frames in memory.
    bool useBlock = false;       ///< Convert `block` instead of reading the host.
    bool blockIsFloat = false;
};

/// Writes frames `firstFrame` to `frameEnd` of a host source to the start of `destination`, as interleaved floats on
/// the 16-bit scale. `destination` holds `frameEnd` frames; what cannot be read is silent. A `firstFrame` below 0
/// counts as 0.
void ReadHostAudioBlock(float* destination, const THostAudioRequest& request);
