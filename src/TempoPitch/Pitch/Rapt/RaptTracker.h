#pragma once

#include "TempoPitch/Pitch/Rapt/RaptState.h"

struct TRaptFrame
{
    float f0 = 0;           ///< In hertz; 0 when unvoiced.
    float normalisedF0 = 0; ///< In cycles for each sample.
    float rms = 0;
    float peak = 0; ///< Of the normalised correlation.
    int64_t position = 0;
};

/// Runs the RAPT tracker on blocks of any size, and keeps about two seconds of its estimates for looking up.
class CRaptTracker
{
public:
    /// An estimate is filed this many samples before the frame from which it was made.
    static constexpr int kFilingLead = 1102;

    /// Starts anew with the default settings. False without memory.
    [[nodiscard]] bool Init(int sampleRate);
    void Release() { *this = {}; }

    /// The samples by which the estimates may lag the input before a decision is forced.
    int GetLatency() const;
    /// The same for a tracker at that rate, leaving out the block that it gathers.
    static int GetLatency(double sampleRate);

    /// Takes interleaved frames on the 16-bit scale and tracks the mean of their channels. Answers the position of the
    /// newest frame that was decided during this call; 0 when none was, and on failure.
    int64_t ProcessBlock(std::span<const float> samples, int channels);

    /// The estimate at or just before a position, its pitch interpolated towards the next one's if wanted and both are
    /// voiced. Nothing for a position that has not been decided yet, or that is no longer held.
    std::optional<TRaptFrame> GetFrameAt(int64_t position, bool interpolate) const;

private:
    void MixDown(std::span<const float> samples, int channels);
    /// False on failure.
    bool AnalyseBlock();
    const TRaptFrame& Frame(int64_t number) const { return m_frames[static_cast<int>(number % m_frames.Count())]; }

    CRaptState m_core;
    CBuffer<float> m_block;
    int m_filled = 0;
    int64_t m_received = 0;
    int64_t m_newestPosition = 0;

    CBuffer<TRaptFrame> m_frames; ///< A ring.
    int64_t m_frameCount = 0;
};
