#pragma once

#include "TempoPitch/Grains/GrainMode.h"
#include "TempoPitch/Grains/LaidTimeLine.h"

/// Stretches the source segment by segment. A segment starts with its beat, unchanged and at its exact stretched time,
/// and its last piece runs straight into the next beat; what lies between is the subclass's. Without segmenting there
/// is one segment, which ends with the material.
class CGrainProcess : public IGrainMode
{
public:
    void LayGrains(const TGrainBlock& block) final;
    double SourceAtEnd(const TGrainBlock& block) const final;
    double LaidSourceAtEnd(const TGrainBlock& block) const final;
    bool PlaysEarlierRatio(double ratio) const final;
    std::optional<TRatioChange> LastRatioChange() const final { return m_ratioChange; }

protected:
    /// Reads from `start` on, with the time line at `timeLine` there.
    CGrainProcess(CGrainProcessor& grains, int64_t start, int64_t timeLine, bool segmented);

    /// What is left of a segment, in frames. Both are vast while its end is unknown.
    struct TRest
    {
        int64_t end;    ///< The source frame at which it ends.
        int64_t output; ///< What it has yet to fill.
    };

    /// Lays the next grain and moves on. False, with `m_readPos` and `m_fadeIn` ready for a plain grain to follow,
    /// when the segment has no room for another.
    virtual bool StretchProcess(const TGrainBlock& block, const TRest& rest) = 0;

    /// Moves the output position on, and the source position with it.
    void Advance(int64_t frames, double ratio);

    /// Lays a plain grain from the read position, of `hop` frames and a tail that fades out under the next grain.
    void PlaceGrain(int hop, int fadeOut, double ratio);

    CGrainProcessor& m_grains;
    const bool m_segmented;

    int64_t m_start;      ///< The segment's first source frame.
    int64_t m_outPos = 0; ///< Where the next grain goes.
    double m_srcPos;      ///< The source frame that stands for it on the stretched time line.
    int64_t m_readPos;    ///< Where the next grain is read.
    int m_lag = 0;        ///< The part of the read position that is only there to make a splice fit.
    int m_fadeIn = 0;     ///< Of the next grain; 0 when that continues the last without a seam.

private:
    TRest SegmentByBeats(const TGrainBlock& block) const;
    void ComputeFinalGrain(const TGrainBlock& block, const TRest& rest);

    bool m_closing = false;
    CLaidTimeLine m_laid;
    double m_laidRatio = 0; ///< Of the last advance; 0 before the first.
    std::optional<TRatioChange> m_ratioChange;
};
