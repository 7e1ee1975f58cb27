/*
 * Gathers input of any size into blocks, runs them through m_core and files the decided frames in
 * a ring. ProcessBlock mixes samples into m_block and has AnalyseBlock empty it by one blockStep
 * whenever more input is waiting than fits. GetFrameAt relies on m_frameCount counting each frame
 * since Init, so that a position leads straight to a frame's number.
 */
#include "TempoPitch/Pitch/Rapt/RaptTracker.h"

#include "Base/Samples.h"

#include <cmath>

bool CRaptTracker::Init(int sampleRate)
{
    Release();
    const TRaptSizes& sizes = m_core.Sizes();
    // The order matters: sizes refers into m_core and holds the block length only once m_core.Init
    // has run.
    if (m_core.Init(sampleRate, F0Params{}) && m_block.Allocate(sizes.BlockLength()) &&
        m_frames.Allocate(3 * sizes.outputLimit))
        return true;

    Release();
    return false;
}

int CRaptTracker::GetLatency() const
{
    if (m_block.empty())
        return GetLatency(GetDefaultSampleRate());

    const TRaptSizes& sizes = m_core.Sizes();
    return sizes.outputLimit * sizes.step + sizes.BlockLength();
}

int CRaptTracker::GetLatency(double sampleRate)
{
    return static_cast<int>(std::ceil(TRaptSizes::kOutputLimitSeconds * sampleRate));
}

int64_t CRaptTracker::ProcessBlock(std::span<const float> samples, int channels)
{
    if (m_block.empty())
        return 0;

    const int64_t framesBefore = m_frameCount;
    const auto room = [&] { return static_cast<size_t>(m_block.Count() - m_filled) * channels; };
    // A block that is filled exactly waits for the next samples before it is analysed.
    while (samples.size() > room())
    {
        const size_t taken = room();
        MixDown(samples.first(taken), channels);
        samples = samples.subspan(taken);
        if (!AnalyseBlock())
            return 0;
    }
    MixDown(samples, channels);
    return m_frameCount > framesBefore ? m_newestPosition : 0;
}

void CRaptTracker::MixDown(std::span<const float> samples, int channels)
{
    const float gain = 1.0f / channels;
    const int frames = static_cast<int>(samples.size()) / channels;
    for (int frame = 0; frame < frames; ++frame)
    {
        float sum = 0;
        for (int channel = 0; channel < channels; ++channel)
            sum += samples[frame * channels + channel];
        m_block[m_filled + frame] = gain * sum;
    }
    m_filled += frames;
    m_received += frames;
}

bool CRaptTracker::AnalyseBlock()
{
    const TRaptSizes& sizes = m_core.Sizes();
    const bool overdue = m_received - m_newestPosition > GetLatency();
    const auto estimates = m_core.Process(m_block, overdue ? CRaptPaths::Urgency::Overdue : CRaptPaths::Urgency::None);
    // The overlapping tail moves to the front even on failure, so the block has room again.
    std::copy(m_block.begin() + sizes.blockStep, m_block.end(), m_block.begin());
    m_filled -= sizes.blockStep;
    if (!estimates)
        return false;

    for (const TRaptEstimate& estimate : *estimates)
    {
        m_frames[static_cast<int>(m_frameCount++ % m_frames.Count())] = {
            estimate.f0, static_cast<float>(estimate.f0 / sizes.sampleRate), estimate.rms, estimate.peak,
            estimate.position - kFilingLead};
        m_newestPosition = estimate.position;
    }
    return true;
}

std::optional<TRaptFrame> CRaptTracker::GetFrameAt(int64_t position, bool interpolate) const
{
    if (m_frameCount == 0 || position > m_newestPosition - kFilingLead)
        return std::nullopt;

    // Frames follow each other at even steps from the stream's start.
    const int step = m_core.Sizes().step;
    const int64_t oldest = std::max<int64_t>(m_frameCount - m_frames.Count(), 0);
    // With a step of 100, position 500 gives (500 + 1102) / 100 = 16, the frame filed at 1600 -
    // 1102 = 498. If that one has been overwritten, the oldest stands in, and is refused when it
    // lies a step or more later.
    const int64_t number = std::max((position + kFilingLead) / step, oldest);
    TRaptFrame frame = Frame(number);
    if (frame.position >= position + step)
        return std::nullopt;

    // A frame before this position implies a next one, because the position is no later than the
    // newest filed frame. Only f0 is interpolated; normalisedF0 stays that of the earlier frame.
    if (interpolate && frame.position < position && frame.f0 > 0 && Frame(number + 1).f0 > 0)
        frame.f0 = std::lerp(frame.f0, Frame(number + 1).f0, static_cast<float>(position - frame.position) / step);
    return frame;
}
