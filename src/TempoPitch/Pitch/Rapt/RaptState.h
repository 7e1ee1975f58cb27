#pragma once

#include "TempoPitch/Pitch/Rapt/Correlator.h"
#include "TempoPitch/Pitch/Rapt/Downsampler.h"
#include "TempoPitch/Pitch/Rapt/RaptPaths.h"

/// The Robust Algorithm for Pitch Tracking. Candidate periods are found by correlation, roughly in a decimated signal
/// and then exactly at the full rate, and dynamic programming chooses among them and silence.
class CRaptState
{
public:
    /// Starts anew at position 0. False without memory.
    [[nodiscard]] bool Init(double sampleRate, const F0Params& params);

    const TRaptSizes& Sizes() const { return m_sizes; }

    /// Takes a block of `Sizes().BlockLength()` samples on the 16-bit scale, one block step after the last. Answers
    /// the frames that are newly decided, oldest first, which last until the next call; nothing on failure.
    std::optional<std::span<const TRaptEstimate>> Process(std::span<const float> block, CRaptPaths::Urgency urgency);

private:
    std::span<const TLagPeak> FindRoughLags(std::span<const float> decimated);
    void FindCandidates(std::span<const float> samples, std::span<const TLagPeak> roughLags, TRaptHypotheses& frame);
    std::span<const TLagPeak> KeepStrongest(std::span<TLagPeak> peaks) const;

    TRaptSizes m_sizes;
    F0Params m_params;
    int64_t m_position = 0; ///< Of the next frame.

    CDownsampler m_downsampler;
    CStationarityMeter m_stationarity;
    CCorrelator m_rough;
    CCorrelator m_exact;
    CRaptPaths m_paths;
};
