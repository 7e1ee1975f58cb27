#pragma once

#include "TempoPitch/Pitch/AnalysisBlockStore.h"
#include "TempoPitch/Pitch/PeriodMedian.h"
#include "TempoPitch/Pitch/PitchSizes.h"
#include "TempoPitch/Pitch/Voicing.h"

/// Makes a mark at each upward zero crossing of the isolated fundamental, and an unvoiced one when none has come for
/// too long.
class CMarkScanner
{
public:
    struct TStream
    {
        const CMonoRing& input; ///< The undecimated samples, by which voicing and amplitude are judged.
        int64_t basePosition;
        CAnalysisBlockStore& store;
    };

    CMarkScanner(const TPitchSizes& sizes, uint32_t options) : m_sizes(sizes), m_options(options) {}

    /// Reads and clears the fundamental up to `end`. False when a mark on the way was voted unvoiced.
    bool Scan(CMonoRing& fundamental, int64_t end, const TStream& stream);

private:
    bool MakeMark(float sample, const TStream& stream);
    double StepTowards(double crossing, const TPitchMark& current);
    void CommitUnlessCrowded(CAnalysisBlockStore& store);

    const TPitchSizes m_sizes;
    const uint32_t m_options;

    int64_t m_scanned = 0; ///< In decimated samples, like the countdown.
    int m_countdown = -1;  ///< To a forced mark.
    float m_previousSample = 0;

    double m_time = 0; ///< Of the last mark, in input samples since the run began.
    double m_step = 0; ///< From the mark before that.
    float m_committedVoicing = 0;
    CVoicingVote m_vote;
    CPeriodMedian m_median;
};
