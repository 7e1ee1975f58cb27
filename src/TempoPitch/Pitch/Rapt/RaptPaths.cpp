/*
 * Finds the cheapest chain of candidates from frame to frame. Append links each candidate of a new
 * frame to its best predecessor in m_newest and queues the frame. Decide chooses where to end, and
 * TakeUpTo walks the links back, writes the estimates and drops those frames from the queue.
 * Because m_newest outlives the queue, paths continue across a decision. Init must succeed before
 * either is called.
 */
#include "TempoPitch/Pitch/Rapt/RaptPaths.h"

#include <bit>
#include <cmath>
#include <numbers>

namespace
{
constexpr int kMostExtensions = 6;
} // namespace

bool CRaptPaths::Init(const TRaptSizes& sizes, const F0Params& params)
{
    m_sizes = sizes;
    m_params = params;
    m_newest = {};
    m_pendingCount = 0;
    return m_pending.Allocate(sizes.bufferFrames) && m_estimates.Allocate(sizes.bufferFrames);
}

bool CRaptPaths::Append(TRaptHypotheses frame)
{
    // Both buffers grow together because TakeUpTo uses one frame number for both. Starting at 150
    // frames, they stop at 7 * 150 = 1050.
    if (m_pendingCount == m_pending.Count())
    {
        const int capacity = m_pendingCount + m_sizes.bufferFrames;
        if (capacity > (1 + kMostExtensions) * m_sizes.bufferFrames || !m_estimates.Grow(capacity) ||
            !m_pending.Grow(capacity))
            return false;
    }

    for (TRaptCandidate& candidate : frame.Candidates())
    {
        candidate.logLag = candidate.lag > 0 ? std::log(static_cast<float>(candidate.lag)) : 0;
        // Linking overwrites the cost, so the local cost has to be added after it. The first frame
        // has no predecessors and keeps its initial cost.
        LinkToCheapest(candidate, frame.stationarity);
        candidate.cost += LocalCost(candidate);
    }

    // Only differences of cost matter, and a sum that grew for hours would swallow them.
    const float lowest = std::ranges::min(frame.Candidates(), {}, &TRaptCandidate::cost).cost;
    for (TRaptCandidate& candidate : frame.Candidates())
        candidate.cost -= lowest;

    m_pending[m_pendingCount++] = m_newest = frame;
    return true;
}

float CRaptPaths::LocalCost(const TRaptCandidate& candidate) const
{
    if (candidate.lag == TRaptCandidate::kUnvoiced)
        return candidate.peak + m_params.voicingBias;
    // A longer lag discounts the peak: with a peak of 0.9 and a lagWeight of 0.3, the longest lag
    // costs 1 - 0.9 * 0.7 = 0.37, and half that lag 0.235.
    return 1 - candidate.peak * (1 - candidate.lag * m_params.lagWeight / m_sizes.longestLag);
}

float CRaptPaths::TransitionCost(const TRaptCandidate& from, const TRaptCandidate& to,
                                 const TStationarity& change) const
{
    const bool wasVoiced = from.lag != TRaptCandidate::kUnvoiced;
    const bool voiced = to.lag != TRaptCandidate::kUnvoiced;
    if (wasVoiced && voiced)
    {
        // From lag 100 to 200 the jump is 0.693, but the octave term leaves only octaveJumpCost,
        // so the smaller of the two makes octave leaps affordable.
        const float jump = std::abs(to.logLag - from.logLag);
        const float octaveJump = std::abs(jump - std::numbers::ln2_v<float>) + m_params.octaveJumpCost;
        return m_params.frequencyWeight / m_sizes.frameSeconds * std::min(jump, octaveJump);
    }
    if (!wasVoiced && !voiced)
        return 0;

    // A voice sets in cheaply where the level rises, and ends cheaply where it falls.
    const float againstLevel = voiced ? 1 / change.rmsRatio : change.rmsRatio;
    return m_params.transitionCost + m_params.amplitudeChangeCost * againstLevel +
           m_params.spectralChangeCost * change.similarity;
}

void CRaptPaths::LinkToCheapest(TRaptCandidate& candidate, const TStationarity& change) const
{
    for (int index = 0; index < m_newest.count; ++index)
    {
        const TRaptCandidate& from = m_newest.candidates[index];
        const float cost = from.cost + TransitionCost(from, candidate, change);
        // The first predecessor is always taken, as the candidate holds no path's cost yet; ties
        // keep the lower index.
        if (index == 0 || cost < candidate.cost)
        {
            candidate.cost = cost;
            candidate.previous = index;
        }
    }
}

std::span<const TRaptEstimate> CRaptPaths::Decide(Urgency urgency)
{
    if (m_pendingCount == 0)
        return {};
    if (urgency == Urgency::Final)
        return TakeUpTo(CheapestEnd());
    if (m_pendingCount < m_sizes.historyFrames)
        return {};

    if (const std::optional<TPathEnd> agreed = FindConvergence())
        return TakeUpTo(*agreed);
    if (urgency == Urgency::Overdue || m_pendingCount >= m_sizes.outputLimit)
        return TakeUpTo(CheapestEnd());
    return {};
}

/// The newest frame in which all paths pass through one candidate.
std::optional<CRaptPaths::TPathEnd> CRaptPaths::FindConvergence() const
{
    static_assert(TRaptHypotheses::kMostCandidates <= 32);
    // Each bit marks a candidate through which some path still runs. If the newest links are 1, 1
    // and 2, the frame before has the mask 110; if its candidates 1 and 2 both link to 0, the mask
    // becomes 1 and the paths meet there.
    uint32_t alive = UINT32_MAX;
    // Frame 0 links to a frame that has already left the queue, so the walk ends at frame 1.
    for (int frame = m_pendingCount - 1; frame > 0; --frame)
    {
        uint32_t before = 0;
        for (int index = 0; index < m_pending[frame].count; ++index)
            before |= (alive >> index & 1) << m_pending[frame].candidates[index].previous;

        if (std::has_single_bit(before))
            return TPathEnd{frame - 1, std::countr_zero(before)};
        alive = before;
    }
    return std::nullopt;
}

CRaptPaths::TPathEnd CRaptPaths::CheapestEnd() const
{
    const std::span candidates = m_newest.Candidates();
    const auto cheapest = std::ranges::min_element(candidates, {}, &TRaptCandidate::cost);
    return {m_pendingCount - 1, static_cast<int>(cheapest - candidates.begin())};
}

std::span<const TRaptEstimate> CRaptPaths::TakeUpTo(TPathEnd end)
{
    for (int frame = end.frame, index = end.candidate; frame >= 0; --frame)
    {
        const TRaptHypotheses& hypotheses = m_pending[frame];
        const TRaptCandidate& chosen = hypotheses.candidates[index];
        m_estimates[frame] = {hypotheses.position, chosen.f0, hypotheses.stationarity.rms, chosen.peak};
        index = chosen.previous;
    }

    const int count = end.frame + 1;
    // Links are indices within the preceding frame, not queue positions, so the move leaves them
    // valid.
    std::copy(m_pending.begin() + count, m_pending.begin() + m_pendingCount, m_pending.begin());
    m_pendingCount -= count;
    return std::span(m_estimates).first(count);
}
