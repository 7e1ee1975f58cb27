#pragma once

#include "TempoPitch/Pitch/AnalysisBlockStore.h"
#include "TempoPitch/Pitch/PitchSizes.h"
#include "TempoPitch/Signal/FrameRing.h"

#include <memory>

/// What `count` frames at 44.1 kHz become at 50 kHz, rounded up.
int ScaleTo50kHz(int count);

/// Follows the fundamental of the left channel and appends one mark for each pitch period to a store. Where there is
/// no pitch, an unvoiced mark comes at least every 23 ms or so. Marks lag the input by about 0.15 s, and with the RAPT
/// tracker by up to a second, arriving in bursts. One thread at a time.
class CPitchEngine
{
public:
    CPitchEngine();
    ~CPitchEngine();

    static TPitchSizes SizesFor(int sampleRate, uint32_t options);

    /// Starts a new run with the options of the store that it will fill. False without memory.
    [[nodiscard]] bool Init(int sampleRate, uint32_t options);
    /// False when there was nothing to release.
    bool Release();

    /// Takes the next frames: one or two interleaved channels on the 16-bit scale. Marks count from `basePosition`,
    /// the position of the run's first frame, which is the same in every call.
    void Process(std::span<const float> samples, int channels, int64_t basePosition, CAnalysisBlockStore& store);

    /// The same for the `frames` frames of a ring from `position` on.
    void Process(const CFrameRing& ring, int64_t position, int frames, int64_t basePosition,
                 CAnalysisBlockStore& store);

private:
    class CRun;

    std::unique_ptr<CRun> m_run;
};
