#pragma once

#include "Base/Buffer.h"

/// Fills the centre and one side of a Hann-windowed sinc filter. The cut-off is a fraction of the sample rate.
void DesignLowPass(float cutoff, std::span<float> halfTaps);

/// Low-pass filters and decimates a stream that comes in overlapping blocks, without delaying it.
class CDownsampler
{
public:
    /// Starts anew, for blocks of up to `blockLength` samples. False without memory.
    [[nodiscard]] bool Init(double sampleRate, int decimation, int blockLength);

    /// Answers the block's first `count` decimated samples, each moved half a unit away from 0, and a few zeros after
    /// them; the next block will begin `blockStep` samples into this one. The stream's last block is decimated to its
    /// end. Empty on failure.
    std::span<const float> Downsample(std::span<const float> block, int blockStep, int count, bool lastBlock);

private:
    void DecimateFir(std::span<const float> block, int blockStep, std::span<float> output);

    int m_decimation = 1;
    CBuffer<float> m_taps;
    CBuffer<float> m_line; ///< Half a filter of history, the block, and half a filter of silence.
    CBuffer<float> m_output;
};
