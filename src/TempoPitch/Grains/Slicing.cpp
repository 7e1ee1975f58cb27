/*
 * Lays the source slice by slice over successive output blocks. Each slice is placed by the
 * stretched time of its attack, unless it is a first one that starts at once, then faded at both
 * ends and resampled if the pitch is to change. The next slice's start and the source frame that
 * stands for the block's start carry over between calls, so blocks have to be laid in order. A
 * record of the slice laid last answers what is heard and how much of it is left.
 */
#include "TempoPitch/Grains/Slicing.h"

#include "TempoPitch/Engine/PitchAutomation.h"
#include "TempoPitch/Engine/Scratch.h"
#include "TempoPitch/Signal/Resampler.h"
#include "TempoPitch/Signal/Utilities.h"
#include "TempoPitch/Signal/Vector.h"

#include <cmath>

namespace
{
constexpr int kFadeIn = 25;
constexpr int kFadeOut = 600;

/// Without a beat in sight a slice is this long.
constexpr int kFillFrames = 40000;
/// A beat further away than this is not in sight.
constexpr int kLongestSlice = 90000;
} // namespace

// At a ratio of 1.5, a frame 1000 past m_srcPos comes 1500 output frames after the block's start.
int64_t CSlicing::OutputAt(const TGrainBlock& block, int64_t source) const
{
    return block.start + std::llround((static_cast<double>(source) - m_srcPos) * block.ratio);
}

void CSlicing::LayGrains(const TGrainBlock& block)
{
    SliceSegments(block, block.settings.automated ? 1.0 : SemitonesToResampleFactor(block.settings.pitch));

    // A slice may be longer than the time that the material has left.
    if (const std::optional<int64_t> end = m_grains.Input().DataEnd(); end && m_boundary.beat >= *end)
        if (const int64_t last = OutputAt(block, *end); last >= block.start && last < block.end)
            m_grains.FadeOutGrains(last, kFadeOut);

    // Moved on last, because OutputAt pairs it with block.start while the slices are laid. 3000
    // output frames at a ratio of 1.5 use up 2000 source frames.
    m_srcPos += static_cast<double>(block.end - block.start) / block.ratio;
}

void CSlicing::SliceSegments(const TGrainBlock& block, double pitchRatio)
{
    while (m_boundary.beat < m_grains.Input().DataEnd().value_or(INT64_MAX))
    {
        const auto beforeAttack = static_cast<double>(m_boundary.Attack() - m_boundary.Cut());
        // The part before the attack changes length with the pitch: 200 frames at a pitchRatio of
        // 0.5 last 100, so the slice starts 100 frames ahead of its attack's time.
        const int64_t outStart = m_lastSlice || !m_startsAtOnce
                                     ? OutputAt(block, m_boundary.Attack()) - std::llround(beforeAttack * pitchRatio)
                                     : block.start;
        // The boundary is kept, and a later block takes the slice up from it.
        if (outStart >= block.end)
            break;

        TBoundary next = FindNextBoundary(block);
        // The exchange clears the limit, so it can shorten the first slice alone.
        if (const std::optional<int64_t> by = std::exchange(m_firstCutBy, std::nullopt); by && next.Cut() > *by)
            next = {*by, {}};
        const std::span<float> slice =
            m_grains.ReadGrain(m_boundary.Cut(), static_cast<int>(next.Cut() - m_boundary.Cut()));
        // A slice under 1200 frames gets a shorter fade-out: 800 frames fade over their last 400.
        ApplyFades(slice, kFadeIn, std::min(kFadeOut, FrameCount(slice) / 2));

        // A slice that a new tempo has made overdue comes late rather than without its attack.
        const bool shifts = block.settings.automated || pitchRatio != 1.0;
        const std::span<const float> laid = shifts ? ResampleGrain(slice, block, pitchRatio) : slice;
        const int64_t laidStart = std::max(outStart, block.start);
        m_grains.AddGrain(laidStart, laid);
        m_lastSlice = {m_boundary.Cut(), FrameCount(slice), laidStart, FrameCount(laid)};
        // Not moved earlier, because ResampleGrain takes the slice's source position from
        // m_boundary.
        m_boundary = next;
    }
}

std::optional<int64_t> CSlicing::HeardSource() const
{
    if (!m_lastSlice)
        return m_boundary.Cut();
    if (m_lastSlice->outputFrames <= 0)
        return std::nullopt;

    const TLaidSlice& slice = *m_lastSlice;
    const int64_t played = std::clamp<int64_t>(m_grains.Position() - slice.output, 0, slice.outputFrames);
    // Multiplied before the integer division, which would otherwise drop the fraction: 200 of 500
    // output frames played, from 1000 source frames, is 400 frames in.
    return slice.source + played * slice.sourceFrames / slice.outputFrames;
}

std::optional<int64_t> CSlicing::SliceLeft() const
{
    if (!m_lastSlice && !m_startsAtOnce)
        return 0;
    if (!m_lastSlice)
        return m_firstCutBy ? std::optional(*m_firstCutBy - m_boundary.Cut()) : std::nullopt;

    const std::optional<int64_t> heard = HeardSource();
    const int64_t end = m_lastSlice->source + m_lastSlice->sourceFrames;
    return heard ? std::optional(std::max<int64_t>(end - *heard, 0)) : std::nullopt;
}

CSlicing::TBoundary CSlicing::FindNextBoundary(const TGrainBlock& block)
{
    const int64_t start = std::max(m_boundary.beat, m_boundary.Cut());
    const std::optional<int64_t> beat = NextSegment(block, m_grains.Input(), start);
    if (!beat || *beat > start + kLongestSlice)
        return {start + kFillFrames, {}};

    const std::span<const float> lookAhead = m_grains.ReadGrain(*beat - kOnsetReach, 2 * kOnsetReach);
    const TBoundary refined{*beat, RefineOnset(lookAhead.first<4 * kOnsetReach>())};
    // The cut has to lie past start, or the slice would be empty and the loop in SliceSegments
    // might not advance. A refinement that pulls it back too far is dropped.
    return refined.Cut() > start ? refined : TBoundary{std::max(*beat, start + 1), {}};
}

std::span<const float> CSlicing::ResampleGrain(std::span<const float> slice, const TGrainBlock& block,
                                               double pitchRatio)
{
    int frames = static_cast<int>(FrameCount(slice) * pitchRatio);
    if (block.settings.automated)
    {
        const auto start = static_cast<double>(m_boundary.Cut());
        frames = 0;
        // Each output frame uses up 1 / ratio source frames, so a steady ratio of 2 doubles the
        // length. The ratios are kept for the resampler, one to an output frame.
        for (double done = 0.0; done < FrameCount(slice); done += 1.0 / m_ratios[frames++])
            Scratch(m_ratios, frames + 1).back() = block.automation.RatioAt(start + done);
    }

    CLinearResampler resampler;
    std::span<float> output = ScratchFrames(m_resampled, frames);
    const TResampled done = block.settings.automated ? resampler.Process(slice, output, Scratch(m_ratios, frames))
                                                     : resampler.Process(slice, output, pitchRatio);
    output = output.first(2 * done.produced);
    SigScaleInPlace(kResampledGain, output);
    return output;
}
