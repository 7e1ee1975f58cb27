#pragma once

#include "TempoPitch/Pitch/Rapt/LinearPrediction.h"
#include "TempoPitch/Pitch/Rapt/RaptSizes.h"

/// How a frame compares with the signal 20 ms before it. Voicing is likely to change where the signal does.
struct TStationarity
{
    float similarity = 0.002f; ///< Of the spectra: about 1 when they are the same, towards 0 as they differ.
    float rms = 0;
    float rmsRatio = 1;
};

class CStationarityMeter
{
public:
    /// Starts anew. False without memory.
    [[nodiscard]] bool Init(const TRaptSizes& sizes);

    /// Takes the stream's next block, which begins at `position`.
    void Load(std::span<const float> block, int64_t position);

    /// Measures a frame of that block.
    TStationarity Measure(int64_t framePosition);

private:
    struct TWindow
    {
        int64_t start = -1;
        TLpcModel model;
        float rms = 0;
    };

    TWindow Analyse(int64_t start);

    TRaptSizes m_sizes;
    int m_order = 0;
    CLpcAnalyser m_analyser;
    CBuffer<float> m_samples; ///< The end of what came before the block, and the block.
    int64_t m_samplesStart = 0;

    /// A frame's window is usually the earlier window of the frame after next.
    std::array<TWindow, 4> m_recent;
    size_t m_nextRecent = 0;
};
