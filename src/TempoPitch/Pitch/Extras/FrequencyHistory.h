#pragma once

#include "TempoPitch/Pitch/InstFreqTracker.h"

#include <array>
#include <deque>
#include <vector>

/// The instantaneous frequency, sample by sample, of the last few narrow-band frames.
class CFrequencyHistory
{
public:
    struct TFrame
    {
        std::vector<float> hertz;
        std::array<int, 2> tag; ///< The caller's own.
    };

    /// Starts anew, to keep `depth` frames of `length` samples. False for fewer than four samples, and without memory.
    [[nodiscard]] bool Init(int length, int depth, double sampleRate);

    /// Enters the frame of a packed spectrum, which is overwritten, and answers the frequency at its start.
    float Analyse(std::span<float> spectrum, std::array<int, 2> tag);

    /// The newest first.
    const std::deque<TFrame>& Frames() const { return m_frames; }

    /// For each sample the median of the frames' positive frequencies, the lower of two; 0 where there is none.
    std::vector<float> Median() const;

private:
    CInstFreqTracker m_tracker;
    int m_length = 0;
    int m_depth = 0;
    double m_sampleRate = 0;
    std::deque<TFrame> m_frames;
};
