/*
 * Each `Advance` adds one decimated block to `m_decimated`, then works through the frames that
 * this completes. The search cuts a frame's spectrum down to the fundamental, which goes to the
 * output either as a filtered band or as a synthetic tone. `m_decimatedEnd` and `m_nextFrame`
 * count decimated samples; multiplied by the decimation they are input positions.
 */
#include "TempoPitch/Pitch/FundamentalFilter.h"

#include "TempoPitch/Pitch/AnalysisBlockStore.h"
#include "TempoPitch/Pitch/Rapt/RaptTracker.h"
#include "TempoPitch/Signal/Vector.h"
#include "TempoPitch/Signal/Window.h"

#include <cmath>

namespace
{
float SilentPower(uint32_t options)
{
    // Compared with a mean square in `LoadFrame`: -50 gives about 0.0032.
    const float gate = options & PitchOption::MedianPeriod ? -90 : -50;
    return std::pow(10.0f, gate / 20);
}

/// 0 without an estimate.
float TrackedHertz(const CRaptTracker* tracker, int64_t position)
{
    const std::optional<TRaptFrame> frame = tracker ? tracker->GetFrameAt(position, true) : std::nullopt;
    return frame ? frame->f0 : 0;
}
} // namespace

CFundamentalFilter::CFundamentalFilter(const TPitchSizes& sizes, int sampleRate, uint32_t options)
    : m_sizes(sizes), m_sampleRate(sampleRate), m_pureTone(options & PitchOption::PureTone),
      m_silentPower(SilentPower(options)), m_search(static_cast<float>(sampleRate) / sizes.block, options)
{
}

bool CFundamentalFilter::Allocate()
{
    const int frame = m_sizes.frame;
    // The two extra floats hold the complex bin at the Nyquist frequency, which the transforms in
    // place need.
    if (m_blockFft.Init(m_sizes.block) != SigStatus::Ok || m_frameFft.Init(frame) != SigStatus::Ok ||
        !m_window.Allocate(frame) || !m_block.Allocate(m_sizes.block + 2) || !m_frame.Allocate(frame + 2) ||
        !m_laterFrame.Allocate(frame + 2) || !m_decimated.Allocate(2 * frame) || !m_output.Allocate(2 * frame))
        return false;

    MakeWindow(m_window, WindowKind::Hann, WindowSymmetry::Symmetric);
    return m_search.Allocate(frame) &&
           (!m_pureTone || m_tone.Init(frame, static_cast<double>(m_sampleRate) / m_sizes.Decimation()));
}

void CFundamentalFilter::Advance(const CMonoRing& input, const CRaptTracker* tracker)
{
    Decimate(input);
    for (; m_nextFrame + m_sizes.frame <= m_decimatedEnd; m_nextFrame += m_sizes.hop)
    {
        // A silent frame adds nothing to the output, but the loop still moves on by a hop, so
        // positions stay in step with the input.
        if (!LoadFrame())
            continue;

        const int64_t position = m_nextFrame * m_sizes.Decimation();
        // Leaves the cut spectrum in `m_frame`, where both branches below expect it.
        m_search.FindFundamental(m_frame, m_laterFrame, m_frameFft, TrackedHertz(tracker, position));
        if (m_pureTone)
            WriteTone(TrackedHertz(tracker, position + m_sizes.frame));
        else
            AddBand();
    }
}

void CFundamentalFilter::Decimate(const CMonoRing& input)
{
    // Transforming only the low bins back filters and decimates in one go.
    input.Read(m_decimatedEnd * m_sizes.Decimation(), std::span(m_block).first(m_sizes.block));
    m_blockFft.ForwardInPlace(m_block, m_sizes.block);
    m_frameFft.InverseInPlace(m_block, m_sizes.frame);

    const int half = m_sizes.frame / 2;
    for (int i = 0; i < half; ++i)
    {
        m_decimated[m_decimatedEnd + i] += m_block[i] * m_window[i];
        // Assigned, not added: this half is the first to reach its place, and so replaces what the
        // ring held from an earlier lap. The next block adds its first half on top.
        m_decimated[m_decimatedEnd + half + i] = m_block[half + i] * m_window[half + i];
    }
    m_decimatedEnd += half;
}

bool CFundamentalFilter::LoadFrame()
{
    const std::span<float> frame = std::span(m_frame).first(m_sizes.frame);
    const std::span<float> laterFrame = std::span(m_laterFrame).first(m_sizes.frame);
    m_decimated.Read(m_nextFrame, frame);
    m_decimated.Read(m_nextFrame + 1, laterFrame);
    if (!m_pureTone)
    {
        // The window leaves a steady signal about 3/8 of its power, and the gate below judges what
        // is left.
        SigMulInPlace(m_window, frame);
        SigMulInPlace(m_window, laterFrame);
    }
    return SigDot(frame, frame) / m_sizes.frame > m_silentPower;
}

void CFundamentalFilter::AddBand()
{
    m_frameFft.InverseInPlace(m_frame, m_sizes.frame);
    // Windowed a second time, so that a band which changes from frame to frame fades in and out
    // instead of stepping.
    for (int i = 0; i < m_sizes.frame; ++i)
        m_output[m_nextFrame + i] += m_frame[i] * m_window[i];
}

void CFundamentalFilter::WriteTone(float hintHertz)
{
    // A hint of 0 makes the tone measure its frequency from the spectrum in `m_frame`, whose first
    // `hop` values it then overwrites with samples.
    m_tone.Process(m_frame, m_sizes.hop, hintHertz < kHighestHintHertz ? hintHertz : 0);

    // Successive frames write adjoining stretches, so nothing is added up: with a frame of 1024
    // and a hop of 128, frame 0 fills 640 to 767 and the next one starts at 768.
    const int64_t pastCentre = m_nextFrame + m_sizes.frame / 2 + m_sizes.hop;
    for (int i = 0; i < m_sizes.hop; ++i)
        m_output[pastCentre + i] = m_frame[i];
}
