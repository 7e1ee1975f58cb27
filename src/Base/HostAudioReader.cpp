/*
 * Fills a buffer with interleaved floats on the 16-bit scale, either from a block in memory or
 * through readers that the host opens. `ReadHostAudioBlock` picks the path; on the host path the
 * output is silenced first, then one or two readers are opened and drained in step. A reader
 * belongs to the service that opened it and is closed by its `CHostAudioReader`.
 */
#include "Base/HostAudioReader.h"

#include "Base/Samples.h"

#include <algorithm>

namespace
{
template <typename TSample>
void ConvertBlock(float* destination, const void* block, int frames, float gain)
{
    const auto* samples = static_cast<const TSample*>(block);
    for (int i = 0; i < 2 * frames; ++i)
        destination[i] = samples[i] * gain;
}

void ReadFrames(float* destination, const THostAudioRequest& request, CHostAudioReader& left, CHostAudioReader* right)
{
    const bool onUnitScale =
        request.scaleTo16Bit && request.first.handle != 0 && request.first.bytesPerSample == sizeof(float);
    const float gain = onUnitScale ? kShortScale : 1.0f;
    // Frames before the source's start consume no samples, since the reader was opened at position
    // 0. With a position of -3, frames 0 to 2 are silent and frame 3 takes the first sample.
    const int64_t leadIn = request.block ? 0 : std::max<int64_t>(-request.position, 0);

    for (int i = request.firstFrame; i < request.frameEnd && request.position + i < request.endPosition; ++i)
    {
        // For a stereo source `left` and `right` are the same reader, so the left sample must be
        // taken before the right one.
        const bool silent = i < leadIn;
        *destination++ = silent ? 0.0f : left.ReadSample() * gain;
        if (right)
            *destination++ = silent ? 0.0f : right->ReadSample() * gain;
    }
}

void ReadFromHost(float* destination, const THostAudioRequest& request)
{
    const bool stereo = request.first.channelCount == 2;
    const bool mono = request.first.channelCount == 1;
    const bool monoOutput = mono && request.singleSource;
    // Silence goes in before anything can fail, so each early return below leaves a defined
    // result.
    std::fill_n(destination, std::max(request.frameEnd, 0) * (monoOutput ? 1 : 2), 0.0f);

    // The second source is one channel, whatever it says of itself.
    const int64_t start = std::max<int64_t>(request.position, 0);
    CHostAudioReader first;
    // Readers count samples, not frames: position 100 of a stereo source is sample 200.
    if (!(stereo || mono) || request.position >= request.endPosition ||
        !first.Open(request.host, request.first, start * request.first.channelCount))
        return;

    // If the second source does not open, nothing is read from the first either and both channels
    // stay silent.
    CHostAudioReader second;
    if (stereo)
        ReadFrames(destination, request, first, &first);
    else if (monoOutput)
        ReadFrames(destination, request, first, nullptr);
    else if (second.Open(request.host, request.second, start))
        ReadFrames(destination, request, first, &second);
}
} // namespace

bool CHostAudioReader::Open(IAudioEffectHost* host, const TAEReaderOpenInfo& source, int64_t sample)
{
    // Must come before `m_service` is replaced, because an open reader has to go back to the
    // service it came from.
    Close();
    m_service = GetHostService<IHostAudioSource>(host);
    if (m_service)
        m_reader = m_service->OpenReader(source, sample, kReaderMode, __FILE_NAME__, __LINE__, 0);
    return m_reader != nullptr;
}

void CHostAudioReader::Close()
{
    if (m_reader)
        m_service->CloseReader(m_reader, __FILE_NAME__, __LINE__);
    m_reader = nullptr;
}

void ReadHostAudioBlock(float* destination, const THostAudioRequest& given)
{
    // The destination holds `frameEnd` frames, so there is nothing before frame 0 to read.
    THostAudioRequest request = given;
    request.firstFrame = std::max(request.firstFrame, 0);
    // Taken after the clamp: a request from -5 to 100 gives 100 frames, not 105.
    const int frames = request.frameEnd - request.firstFrame;
    if (!request.useBlock)
        ReadFromHost(destination, request);
    else if (request.blockIsFloat)
        ConvertBlock<float>(destination, request.block, frames, kShortScale);
    else
        ConvertBlock<int16_t>(destination, request.block, frames, 1.0f);
}
