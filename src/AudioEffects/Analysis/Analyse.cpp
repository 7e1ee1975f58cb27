/*
 * Runs an analysis over a range of a host source, one block at a time. `Run` opens the source,
 * lets the subclass's `Init` adjust the block size, allocates buffers, then alternates `ReadBlock`
 * and `Analyse` until the range is used up. The channel layout found by `OpenSource` decides the
 * buffers' number and size, so it must come first. The source is closed on failure too.
 */
#include "AudioEffects/Analysis/Analyse.h"

#include <TempoPitch/IAudioEffect.h>

bool CAEAnalyse::Run(TAEAnalyseRequest request)
{
    int blockFrames = kDefaultBlockFrames;
    const bool done = OpenSource(request.source, request.firstFrame, request.endFrame) &&
                      Init(request.target, &blockFrames) && AllocBuffers(blockFrames) && AnalyseBlocks(request.target);
    CloseSource();
    IsReady();
    return done;
}

bool CAEAnalyse::AnalyseBlocks(void* target)
{
    m_firstBlock = true;
    for (bool more = true; more; m_firstBlock = false)
    {
        // `ReadBlock` has already counted this block, so `IsFinished` is true during the last
        // `Analyse`. The continue callback is asked on both sides of the analysis, so a stop is
        // noticed before the next read.
        if (!ReadBlock(&more) || !MayContinue() || !Analyse(target) || !MayContinue())
            return false;
        if (m_onProgress)
            m_onProgress(static_cast<float>(static_cast<double>(m_framesDone) / static_cast<double>(m_totalFrames)));
    }
    return true;
}

bool CAEAnalyse::OpenSource(TAESourceDesc source, int64_t firstFrame, int64_t endFrame)
{
    m_totalFrames = m_framesDone = 0;
    IAudioEffectHost* const host = m_effect ? m_effect->GetHost() : nullptr;
    IHostSourceInfo* const sources = GetHostService<IHostSourceInfo>(host);
    if (!sources)
        return false;

    TAEReaderOpenInfo info{};
    sources->GetSourceInfo(&info, source);
    m_sampleRate = source.sampleRate;
    m_singleChannel = info.channelCount == 1;
    m_channels = m_singleChannel ? source.channelCount : info.channelCount;
    m_firstFrame = std::max<int64_t>(firstFrame, 0);
    endFrame = std::min(endFrame, source.frameCount);
    if (info.handle == 0 || m_channels < 1 || m_channels > kMaxChannels || endFrame <= m_firstFrame ||
        !m_reader.Open(host, info, m_firstFrame * info.channelCount))
        return false;

    m_totalFrames = endFrame - m_firstFrame;
    return true;
}

bool CAEAnalyse::AllocBuffers(int frames)
{
    constexpr int kFramesForEachChannel = 4000;
    const int channels = ChannelsInBuffer();
    // 0 frames selects a default: two interleaved channels get 2 * 8,000 = 16,000 samples.
    const int64_t capacity = int64_t{channels} * (frames != 0 ? frames : kFramesForEachChannel * channels);
    return std::all_of(m_buffers.begin(), m_buffers.begin() + BufferCount(),
                       [&](CBuffer<float>& buffer) { return buffer.Allocate(capacity); });
}

bool CAEAnalyse::ReadBlock(bool* more)
{
    const int stride = ChannelsInBuffer();
    // The last block may be short: 40,000 frames in blocks of 16,000 give 16,000, 16,000 and
    // 8,000.
    m_framesInBlock = static_cast<int>(std::min<int64_t>(m_buffers[0].Count() / stride, m_totalFrames - m_framesDone));
    for (int sample = 0; sample < m_framesInBlock * stride; ++sample)
    {
        for (int buffer = 0; buffer < BufferCount(); ++buffer)
            m_buffers[buffer][sample] = m_reader.ReadSampleValue() / m_scale;
    }

    m_framesDone += m_framesInBlock;
    if (more)
        *more = !IsFinished();
    return true;
}

bool CAEAnalyse::CloseSource()
{
    m_reader.Close();
    for (CBuffer<float>& buffer : m_buffers)
        buffer.Release();
    m_framesInBlock = 0;
    return true;
}
