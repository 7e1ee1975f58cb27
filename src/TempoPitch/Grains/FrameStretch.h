#pragma once

#include "TempoPitch/Grains/GrainProcess.h"
#include "TempoPitch/Grains/SpectralGrain.h"

/// Reads short overlapping grains at one hop and lays them at another, through the phase vocoder. The first half of a
/// segment's first grain is the source itself, so its attack stays sharp.
class CFrameStretch final : public CGrainProcess
{
public:
    /// A stretch that `takesOver` during play goes on from `start` as heard, with its time line its own lag ahead.
    CFrameStretch(CGrainProcessor& grains, int64_t start, bool segmented, int smoothing, bool takesOver = false)
        : CGrainProcess(grains, start, start, segmented), m_spectral(smoothing), m_takesOver(takesOver)
    {
    }

    double HeardLag(int64_t output, double ratio) const override;

private:
    bool StretchProcess(const TGrainBlock& block, const TRest& rest) override;

    void StartFrames();
    /// Moves the time line its lag ahead of the frame heard. Where the input before that frame is held, the run
    /// starts as if it had been under way, with whole grains about the frame heard; elsewhere it opens on the source
    /// from its time line, or from the first frame held where the time line lies before it, and its grains wait at
    /// that frame until the time line comes up to it; speeding up, from half its lag behind the time line. Answers
    /// whether the run is under way.
    bool TakeOver(const TGrainBlock& block);
    /// Leaves no change of ratio for the lag of the frame heard to follow: the frames laid from here on start anew.
    void ForgetLaidRatios();
    void StretchFrames(const TGrainBlock& block);
    /// Moves the read position through a long hop in steps, all but the last. Answers the frames that are left.
    int FollowPhases(int analysisHop);
    /// Fades the frames out, for a plain grain to take over.
    void EndFrames();

    /// Whether a transient that has not been met before lies shortly after `position`.
    bool TakeTransient(const CBeatList& beats, int64_t position, int analysisHop);

    CSpectralGrain m_spectral;
    bool m_running = false;
    bool m_takesOver;
    int64_t m_dryEnd = 0; ///< The output position at which the frames take over from the source.
    /// The run opened on the source as it is when it took over, with its time line its whole lag from the place due.
    bool m_tookOver = false;
    int64_t m_lastTransient = -1;
    /// The ratio of the frames laid last, the one before it, and the output position from which on the last holds.
    double m_laidRatio = 0;
    double m_earlierRatio = 0;
    int64_t m_ratioFrom = 0;
};
