#pragma once

#include <TempoPitch/SourceDesc.h>

class IAudioEffect;

#pragma pack(push, 4)
struct TAEAnalyseRequest
{
    TAESourceDesc source;
    int64_t firstFrame; ///< A negative one counts as 0.
    int64_t endFrame;   ///< The first that is not analysed; the source's end at the latest.
    void* target;       ///< Where the findings go: for the pitch analyser, a `TPitchAnalysisTarget`.
};
#pragma pack(pop)

AE_CHECK_SIZE(TAEAnalyseRequest, 52);
AE_CHECK_OFFSET(TAEAnalyseRequest, firstFrame, 32);
AE_CHECK_OFFSET(TAEAnalyseRequest, target, 48);

/// Reads a stretch of the host's audio and writes what it finds into an effect. `IAudioEffect::CreateAnalysis` makes
/// one and `DeleteAnalysis` ends it. One thread at a time; the number before each contract is the slot.
class IAEAnalyse
{
public:
    using TProgressCallback = void AE_CDECL(float fraction);
    using TContinueCallback = bool AE_CDECL();

    /// 0: The whole analysis, on the calling thread. False when a step failed or the run was cancelled.
    virtual bool AE_CALL Run(TAEAnalyseRequest request) = 0;
    /// 1: Is told after each block how much is done, from 0 to 1. May be null.
    virtual void AE_CALL SetProgressCallback(TProgressCallback* callback) = 0;
    /// 2: Is asked before and after each block; false cancels the run. May be null.
    virtual void AE_CALL SetContinueCallback(TContinueCallback* callback) = 0;
    /// 3: Answers 0.
    virtual int AE_CALL QueryInfo(int, int, int, int, int, int, int) = 0;

    // The steps of `Run`, which the host does not call.

    /// 4: False for a source that cannot be read and for an empty range.
    virtual bool OpenSource(TAESourceDesc source, int64_t firstFrame, int64_t endFrame) = 0;
    /// 5: Makes room for blocks of that many frames; 0 chooses a length.
    virtual bool AllocBuffers(int frames) = 0;
    /// 6: Reads the next block, and tells in `more`, if given, whether another follows.
    virtual bool ReadBlock(bool* more) = 0;
    /// 7: Gives the reader and the buffers back.
    virtual bool CloseSource() = 0;
    /// 8: Prepares for the opened source, and may change the length of the blocks.
    virtual bool Init(void* target, int* blockFrames) = 0;
    /// 9: Is called once when the run is over.
    virtual bool IsReady() = 0;
    /// 10: Analyses the block that was read last.
    virtual bool Analyse(void* target) = 0;

protected:
    ~IAEAnalyse() = default;
};

struct TPitchAnalysisTarget
{
    IAudioEffect* effect;
    int bufferId; ///< The parameter buffer that receives the records. It must not be empty, and grows as needed.
    int countId;  ///< The value parameter that counts them. Records are appended to those that it counts already.
};

AE_CHECK_SIZE(TPitchAnalysisTarget, 12);

/// One pitch period, which ends at `position`.
struct TPitchAnalysisRecord
{
    int64_t position;
    float frequency; ///< In hertz; 0 in the first record of a run.
    uint32_t reserved1[2];
    float amplitude; ///< On the scale of 1, after quiet input has been raised.
    bool voiced;
    uint8_t reserved2[7];
};

AE_CHECK_SIZE(TPitchAnalysisRecord, 32);
AE_CHECK_OFFSET(TPitchAnalysisRecord, amplitude, 20);
AE_CHECK_OFFSET(TPitchAnalysisRecord, voiced, 24);
