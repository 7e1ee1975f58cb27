#pragma once

#include "TempoPitch/Grains/GrainMode.h"
#include "TempoPitch/Signal/OnsetRefinement.h"

/// Cuts the source at its beats and plays each slice at its own speed, with its attack at its stretched time. Slices
/// overlap when the tempo rises and leave gaps when it falls. The pitch is shifted by resampling each slice.
class CSlicing final : public IGrainMode
{
public:
    /// The furthest that the time line may lie from the first slice. Beyond half a slice without a beat, the gap that
    /// would make up for it would be heard as a drop-out.
    static constexpr int kFurthestTimeLine = 20000;

    /// The first slice starts at once. A time line that lies apart from it is made up for in the gap or the overlap
    /// before the next one, as between any two slices. A slice that another engine left with `sliceLeft` frames to go
    /// is taken up as the first, and ends there at the latest: were a full slice to start at each return, a return
    /// that came again before its end would let the lead grow by what each stay plays beyond the tempo. With none to
    /// go, the gap after it is under way, and the first slice waits for its stretched time.
    CSlicing(CGrainProcessor& grains, int64_t start, int64_t timeLine, std::optional<int64_t> sliceLeft = {})
        : m_grains(grains), m_srcPos(static_cast<double>(timeLine)), m_boundary{start, {}},
          m_firstCutBy(sliceLeft && *sliceLeft > 0 ? std::optional(start + *sliceLeft) : std::nullopt),
          m_startsAtOnce(!sliceLeft || *sliceLeft > 0)
    {
    }

    void LayGrains(const TGrainBlock& block) override;
    double SourceAtEnd(const TGrainBlock&) const override { return m_srcPos; }
    /// Within the slice laid last, which plays at its own speed; at its end in the gap after it; before the first, at
    /// its start.
    std::optional<int64_t> HeardSource() const override;
    std::optional<int64_t> SliceLeft() const override;

private:
    /// The place between two slices.
    struct TBoundary
    {
        int64_t beat;
        TOnsetRefinement onset;

        int64_t Cut() const { return beat - onset.correction; }
        int64_t Attack() const { return beat + onset.carry; }
    };

    /// The output position that stands for a source frame at the block's tempo.
    int64_t OutputAt(const TGrainBlock& block, int64_t source) const;

    TBoundary FindNextBoundary(const TGrainBlock& block);
    void SliceSegments(const TGrainBlock& block, double pitchRatio);

    /// The slice at another pitch, which is another length.
    std::span<const float> ResampleGrain(std::span<const float> slice, const TGrainBlock& block, double pitchRatio);

    /// Where a slice was laid: its source frames and the output frames that they became.
    struct TLaidSlice
    {
        int64_t source;
        int64_t sourceFrames;
        int64_t output;
        int64_t outputFrames;
    };

    CGrainProcessor& m_grains;
    double m_srcPos;      ///< The source frame that stands for the start of the block being laid.
    TBoundary m_boundary; ///< Where the next slice starts.
    std::optional<TLaidSlice> m_lastSlice;
    std::optional<int64_t> m_firstCutBy; ///< Where the first slice ends at the latest.
    bool m_startsAtOnce;                 ///< Whether the first slice starts at the first block, or at its time.
    CBuffer<float> m_ratios;
    CBuffer<float> m_resampled;
};
