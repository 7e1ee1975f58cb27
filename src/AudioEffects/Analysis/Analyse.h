#pragma once

#include "Base/Buffer.h"
#include "Base/HostAudioReader.h"
#include "Base/Samples.h"

#include <TempoPitch/IAEAnalyse.h>

#include <array>

/// Reads the host's audio block by block for a subclass, which supplies `Init` and `Analyse`.
class CAEAnalyse : public IAEAnalyse
{
public:
    bool AE_CALL Run(TAEAnalyseRequest request) override;
    void AE_CALL SetProgressCallback(TProgressCallback* callback) override { m_onProgress = callback; }
    void AE_CALL SetContinueCallback(TContinueCallback* callback) override { m_mayContinue = callback; }
    int AE_CALL QueryInfo(int, int, int, int, int, int, int) override { return 0; }

    bool OpenSource(TAESourceDesc source, int64_t firstFrame, int64_t endFrame) override;
    bool AllocBuffers(int frames) override;
    bool ReadBlock(bool* more) override;
    bool CloseSource() override;
    bool Init(void*, int*) override { return true; }
    bool IsReady() override { return true; }
    bool Analyse(void*) override { return false; }

protected:
    static constexpr int kMaxChannels = 32;
    static constexpr int kDefaultBlockFrames = 16000;

    /// The effect's host supplies the audio.
    explicit CAEAnalyse(IAudioEffect* effect) : m_effect(effect) {}
    ~CAEAnalyse() = default;

    /// Samples come on the 16-bit scale and are divided by this; at first by 32,768.
    void SetScale(float divisor) { m_scale = divisor; }

    int SampleRate() const { return m_sampleRate; }
    int64_t FirstFrame() const { return m_firstFrame; }
    bool IsFirstBlock() const { return m_firstBlock; }
    bool IsFinished() const { return m_framesDone >= m_totalFrames; }

    /// All channels are interleaved in buffer 0, except that a source which reports a single channel is dealt out to
    /// as many buffers as its description asks for.
    std::span<float> Buffer(int index) { return m_buffers[index]; }
    int ChannelsInBuffer() const { return m_singleChannel ? 1 : m_channels; }
    int FramesInBlock() const { return m_framesInBlock; }

private:
    bool AnalyseBlocks(void* target);
    bool MayContinue() const { return !m_mayContinue || m_mayContinue(); }
    int BufferCount() const { return m_singleChannel ? m_channels : 1; }

    IAudioEffect* const m_effect;
    TProgressCallback* m_onProgress = nullptr;
    TContinueCallback* m_mayContinue = nullptr;
    float m_scale = kShortScale;

    CHostAudioReader m_reader;
    int m_sampleRate = GetDefaultSampleRate();
    int m_channels = 2;
    bool m_singleChannel = false;
    int64_t m_firstFrame = 0;
    int64_t m_totalFrames = 0;
    int64_t m_framesDone = 0;

    std::array<CBuffer<float>, kMaxChannels> m_buffers;
    int m_framesInBlock = 0;
    bool m_firstBlock = true;
};
