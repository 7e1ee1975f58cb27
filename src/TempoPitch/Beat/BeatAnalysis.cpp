#include "TempoPitch/Beat/BeatAnalysis.h"

#include "Base/Samples.h"
#include "TempoPitch/Signal/Simd.h"

namespace
{
constexpr int kWindowFrames = kSubWindows * kSubWindowFrames;

/// The jump of level that makes a beat: about 6 % of full scale in each channel.
constexpr int kOnsetThreshold = 4000;
/// Far above full scale, and low enough for sums of levels.
constexpr float kHighestLevel = 1 << 29;

// The least distance between beats, in frames.
constexpr int kInterval = 2500;
constexpr int kIntervalInFirstBlock = 450;
constexpr int kIntervalWhenMeasured = 100;

/// The highest level among `frames` frames, at most a sub-window's.
int PeakLevel(const CFrameRing& ring, int64_t position, int frames)
{
    std::array<float, 2 * kSubWindowFrames> samples;
    ring.Read(position, std::span(samples).first(2 * frames));

    TQuad peaks{};
    simd::ForEachQuad(frames, [&](size_t frame, size_t available) {
        const auto [left, right] = simd::LoadComplex(&samples[2 * frame], available);
        const TQuad levels = simd::Abs(left) + simd::Abs(right);
        peaks = levels > peaks ? levels : peaks;
    });
    const float highest = std::max({peaks[0], peaks[1], peaks[2], peaks[3]});
    return static_cast<int>(std::min(highest * kShortScale, kHighestLevel));
}
} // namespace

void CBeatAnalysis::Reset(MarkerMode mode, int sampleRate)
{
    m_mode = mode;
    m_sampleRate = sampleRate;
    m_detector.Release();
    m_markers.Release();
    m_beats.Clear();
}

void CBeatAnalysis::Start(int64_t position)
{
    m_startPosition = m_analysedEnd = m_readPosition = m_lastAcceptedBeat = position;
    m_frameInWindow = m_previousPeak = m_peakBefore = 0;
    m_peaks = {};

    m_markers.Init(m_mode, position, m_sampleRate);
    m_markers.Insert(position, MarkerFlag::Beat | MarkerFlag::Fixed);
    if (m_mode == MarkerMode::Spectral)
        m_detector.Init(m_sampleRate);
}

void CBeatAnalysis::AnalyseBlock(const CFrameRing& ring, int64_t blockStart, int frames, int64_t endPosition)
{
    if (frames < 0)
        return;
    if (!m_markers.IsReady())
        Start(blockStart);

    // A marker's sound lies after it, so the analysis keeps that far behind the newest frame; silence that has not
    // been pulled yet must not count as its sound.
    const int64_t start = m_analysedEnd;
    const int64_t end = blockStart + frames - kMeasuredFrames;
    if (end <= start)
        return;

    const TBlock block{ring, end, endPosition, start == m_startPosition};
    m_analysedEnd = end;
    m_detector.Process(ring, start, static_cast<int>(end - start), m_markers);
    while (ReadWindow(block))
        EvaluateWindow(block);

    m_markers.MergeTransients();
    MeasureMarkers(block, start - (end - start));
    m_markers.ResolveConflicts();
    m_markers.FillGrid(block.end, endPosition);
    m_markers.Emit(m_beats, block.end);
    m_markers.PurgeDeleted();
}

bool CBeatAnalysis::ReadWindow(const TBlock& block)
{
    while (m_frameInWindow < kWindowFrames && m_readPosition < block.end)
    {
        const int restOfSubWindow = kSubWindowFrames - m_frameInWindow % kSubWindowFrames;
        const int frames = static_cast<int>(std::min<int64_t>(restOfSubWindow, block.end - m_readPosition));
        int& peak = m_peaks[m_frameInWindow / kSubWindowFrames];
        peak = std::max(peak, PeakLevel(block.ring, m_readPosition, frames));
        m_readPosition += frames;
        m_frameInWindow += frames;
    }
    return m_frameInWindow == kWindowFrames;
}

void CBeatAnalysis::EvaluateWindow(const TBlock& block)
{
    const int peak = m_peaks[m_peaks.Loudest()];
    if (peak - std::max(m_previousPeak, m_peakBefore) > kOnsetThreshold)
        RecordBeat(block, static_cast<float>(peak - m_previousPeak));

    m_peakBefore = std::exchange(m_previousPeak, peak);
    m_peaks.NextWindow();
    m_frameInWindow = 0;
}

void CBeatAnalysis::RecordBeat(const TBlock& block, float rise)
{
    const int64_t windowStart = m_readPosition - kWindowFrames;
    const int64_t candidate = windowStart + LocateOnset(m_peaks) * kSubWindowFrames - kSubWindowFrames / 2;
    if (candidate - m_lastAcceptedBeat <= MinimumInterval(block))
        return;

    // The crossing and the sound are both taken at the window's end, inside the event: the beat moves back by a part
    // of the event's own period, so that a low note gets a longer run-up than a bright one.
    const int64_t reach = (candidate - m_startPosition) / 2;
    const int64_t beat = candidate - FramesBackToZeroCrossing(block.ring, m_readPosition, reach);
    if (beat > block.streamEnd)
        return;

    m_lastAcceptedBeat = beat;
    if (!block.isFirst && m_beats.Contains(beat))
        return;

    if (TMarkerNode* marker = m_markers.Insert(beat, MarkerFlag::Beat))
    {
        marker->rise = rise;
        marker->sound = MeasureLevelAt(block.ring, m_readPosition);
    }
}

int CBeatAnalysis::MinimumInterval(const TBlock& block) const
{
    if (m_mode == MarkerMode::Measured)
        return kIntervalWhenMeasured;
    return block.isFirst ? kIntervalInFirstBlock : kInterval;
}

void CBeatAnalysis::MeasureMarkers(const TBlock& block, int64_t earliest)
{
    TMarkerNode* marker = nullptr;
    while ((marker = m_markers.NextToMeasure(marker, block.end)))
    {
        if (marker->position < earliest)
            continue;

        marker->sound = MeasureLevelAt(block.ring, marker->position);
        marker->flags |= MarkerFlag::Measured;
    }
}
