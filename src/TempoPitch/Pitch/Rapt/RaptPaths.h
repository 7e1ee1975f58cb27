#pragma once

#include "TempoPitch/Pitch/Rapt/Stationarity.h"

#include <optional>

/// One hypothesis about a frame.
struct TRaptCandidate
{
    static constexpr int kUnvoiced = -1;

    int lag = kUnvoiced;
    float f0 = 0;   ///< In hertz, from the interpolated lag; 0 when unvoiced.
    float peak = 0; ///< Of the correlation; the frame's highest when unvoiced.

    float logLag = 0;
    float cost = 0;   ///< Of the cheapest path that ends here.
    int previous = 0; ///< That path's candidate in the frame before.
};

struct TRaptHypotheses
{
    static constexpr int kMostCandidates = 32;

    int64_t position = 0;
    TStationarity stationarity;
    std::array<TRaptCandidate, kMostCandidates> candidates{};
    int count = 0;

    std::span<TRaptCandidate> Candidates() { return std::span(candidates).first(count); }
    std::span<const TRaptCandidate> Candidates() const { return std::span(candidates).first(count); }
};

/// The verdict on one frame.
struct TRaptEstimate
{
    int64_t position = 0;
    float f0 = 0; ///< In hertz; 0 when unvoiced.
    float rms = 0;
    float peak = 0;

    bool IsVoiced() const { return f0 > 0; }
};

/// Finds the cheapest path through the frames' candidates by dynamic programming. Frames stay pending until all paths
/// agree on them, or a decision is forced.
class CRaptPaths
{
public:
    enum class Urgency
    {
        None,    ///< Decide only what all paths agree on, unless the output limit is reached.
        Overdue, ///< Decide everything when they agree on nothing.
        Final,   ///< Decide everything.
    };

    /// Starts anew. False without memory.
    [[nodiscard]] bool Init(const TRaptSizes& sizes, const F0Params& params);

    /// Extends the paths by a frame whose candidates have their lag, pitch and peak. False when too many are pending.
    [[nodiscard]] bool Append(TRaptHypotheses frame);

    /// The frames that are newly decided, oldest first. They last until the next call.
    std::span<const TRaptEstimate> Decide(Urgency urgency);

private:
    struct TPathEnd
    {
        int frame;
        int candidate;
    };

    float LocalCost(const TRaptCandidate& candidate) const;
    float TransitionCost(const TRaptCandidate& from, const TRaptCandidate& to, const TStationarity& change) const;
    void LinkToCheapest(TRaptCandidate& candidate, const TStationarity& change) const;
    std::optional<TPathEnd> FindConvergence() const;
    TPathEnd CheapestEnd() const;
    std::span<const TRaptEstimate> TakeUpTo(TPathEnd end);

    TRaptSizes m_sizes;
    F0Params m_params;
    TRaptHypotheses m_newest; ///< Kept even when it has been decided; without candidates at first.
    CBuffer<TRaptHypotheses> m_pending;
    int m_pendingCount = 0;
    CBuffer<TRaptEstimate> m_estimates;
};
