#pragma once

#include "TempoPitch/Grains/GrainProcess.h"

/// Plays the source at its own speed until it is one crossfade ahead of the stretched time line, or behind it, then
/// jumps by that much to the nearby place that best continues the sound.
class CStandardStretch final : public CGrainProcess
{
public:
    CStandardStretch(CGrainProcessor& grains, int64_t start, int64_t timeLine, bool segmented)
        : CGrainProcess(grains, start, timeLine, segmented)
    {
    }

    /// How far past its read position a grain reads at most with crossfades of `overlap` frames, and with it what
    /// the splice to the next grain compares.
    static int FurthestRead(int overlap);

    double LeadMoved() const override { return m_leadMoved; }

private:
    bool StretchProcess(const TGrainBlock& block, const TRest& rest) override;

    /// The output frames until the next splice is due; infinite at the ratio 1.
    double FramesToSplice(double ratio, int overlap) const;

    /// By how much a splice at that source frame must come earlier to keep clear of a beat; 0 or negative.
    int MarkerOffset(const TGrainBlock& block, int64_t splice, int overlap) const;

    /// Lays a grain of `hop` frames and its tail, and finds where the next one starts.
    void ScheduleGrain(int hop, int overlap, double ratio);

    /// How far from `candidate` the source is most like the frames at `tail`.
    int FindCorrelationLag(int64_t tail, int64_t candidate, int frames);
    /// The same to the frame, for a candidate that is nearly right.
    int RefineLag(int64_t tail, int64_t candidate, int frames);
    /// The mean of both channels, followed by zeros for a transform of `size` points.
    std::span<float> LoadWindow(CBuffer<float>& window, int64_t position, int frames, int size);

    CBuffer<float> m_windowA;
    CBuffer<float> m_windowB;
    double m_leadMoved = 0;    ///< Source frames by which the grains splice about a place other than their mean lead's.
    double m_leadRatio = 0;    ///< The ratio that `m_leadMoved` was last set for; 0 before the first grain.
    int64_t m_leadSegment = 0; ///< The start of the segment that `m_leadMoved` holds in; a new one starts without it.
};
