#pragma once

#include "TempoPitch/Beat/MarkerStore.h"
#include "TempoPitch/Beat/Onset.h"
#include "TempoPitch/Beat/TransientDetector.h"

/// Finds the beats of a stream while it runs. A beat is a window of 1,000 frames whose peak level jumps above that of
/// the two windows before it. It is placed up to 600 frames before the attack, and reaches the list once the analysis
/// is `Markers().EmitMargin()` frames (0.27 s) past it. The analysis keeps `kMeasuredFrames` behind the newest frame,
/// which it needs to measure the sound of a marker. The stream's start is the first beat.
class CBeatAnalysis
{
public:
    /// Forgets the stream and its beats. The next stream begins at the position of its first block.
    void Reset(MarkerMode mode, int sampleRate);

    /// Takes in the `frames` frames of the ring from `blockStart` on, which must follow those of the last block, and
    /// analyses what is far enough behind their end. There is no beat after `endPosition`.
    void AnalyseBlock(const CFrameRing& ring, int64_t blockStart, int frames, int64_t endPosition = kUnknownEnd);

    const CBeatList& Beats() const { return m_beats; }
    /// Beats of another origin may be inserted here, once the first block has been analysed.
    CMarkerStore& Markers() { return m_markers; }

    /// Whether a list looks like a steady rhythm: two beats or more after the start, no gap over 39,000 frames, and
    /// few that are very short or very long.
    static bool IsPlausibleBeatList(const CBeatList& beats);

private:
    struct TBlock
    {
        const CFrameRing& ring;
        int64_t end;
        int64_t streamEnd;
        bool isFirst;
    };

    void Start(int64_t position);
    /// Reads on in the current window; true when that completed it.
    bool ReadWindow(const TBlock& block);
    void EvaluateWindow(const TBlock& block);
    void RecordBeat(const TBlock& block, float rise);
    int MinimumInterval(const TBlock& block) const;
    void MeasureMarkers(const TBlock& block, int64_t earliest);

    MarkerMode m_mode = MarkerMode::Beats;
    int m_sampleRate = 0;

    int64_t m_startPosition = 0;
    int64_t m_analysedEnd = 0;
    int64_t m_readPosition = 0;
    int64_t m_lastAcceptedBeat = 0;
    int m_frameInWindow = 0;
    CSubWindowPeaks m_peaks;
    int m_previousPeak = 0;
    int m_peakBefore = 0;

    CTransientDetector m_detector;
    CMarkerStore m_markers;
    CBeatList m_beats;
};
