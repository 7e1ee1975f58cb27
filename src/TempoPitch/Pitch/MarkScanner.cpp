/*
 * Turns the filtered fundamental into pitch marks. Scan walks it sample by sample, and at an
 * upward crossing or a run-out countdown has MakeMark fill the store's current mark, which is then
 * committed unless it crowds the last one. Position, countdown and previous sample outlive the
 * call, so a crossing between two calls is still found.
 */
#include "TempoPitch/Pitch/MarkScanner.h"

#include <cmath>

namespace
{
constexpr int kShortestPeriod = 6;
constexpr int kShortestUnvoicedPeriod = 100;
constexpr float kVoicingRise = 0.5f;
} // namespace

bool CMarkScanner::Scan(CMonoRing& fundamental, int64_t end, const TStream& stream)
{
    bool voiced = true;
    for (; m_scanned < end; ++m_scanned)
    {
        const float sample = std::exchange(fundamental[m_scanned], 0.0f);
        if ((m_previousSample < 0 && sample >= 0) || m_countdown < 0)
            voiced &= MakeMark(sample, stream);
        --m_countdown;
        m_previousSample = sample;
    }
    return voiced;
}

bool CMarkScanner::MakeMark(float sample, const TStream& stream)
{
    TPitchMark& mark = stream.store.Current();
    const int decimation = m_sizes.Decimation();
    const double here = static_cast<double>(m_scanned * decimation);
    const bool forced = m_countdown <= 0;
    const double previousStep = m_step;
    const auto periodStart = static_cast<int64_t>(m_time);

    // Without forcing, the previous sample is below 0 and this one is not, so the divisor cannot
    // be 0.
    m_step =
        forced ? here - m_time : StepTowards(here + decimation * m_previousSample / (m_previousSample - sample), mark);
    m_time = forced ? here : m_time + m_step;
    m_countdown = m_sizes.frame / decimation;
    if (m_options & PitchOption::MedianPeriod)
        m_median.UpdateReferencePeriod(static_cast<float>(m_step));

    mark.SetTime(m_time);
    const TPeriodShape shape = MeasurePeriod(stream.input, periodStart, mark.position, m_sizes.block);
    const double unsteadiness = previousStep > 0 ? std::abs(previousStep - m_step) / previousStep : 0;
    const bool voiced = m_vote.DecideVoicing(shape, unsteadiness, m_committedVoicing > 0);

    // Measured first with run-relative times, as the input ring is; the base is added only for the
    // store.
    mark.position += stream.basePosition;
    // Voicing climbs from the last committed mark, 0, 0.5, 1, and falls to 0 at once.
    mark.voicing = voiced && !forced ? std::min(m_committedVoicing + kVoicingRise, 1.0f) : 0;
    mark.amplitude = shape.amplitude;
    mark.flags = 0;
    CommitUnlessCrowded(stream.store);
    return voiced;
}

/// Going only halfway evens out the jitter of the crossings, and in the long run covers one period for each.
double CMarkScanner::StepTowards(double crossing, const TPitchMark& current)
{
    if (m_options & PitchOption::MedianPeriod)
    {
        // With crossings 100 samples apart, the marks settle 100 behind them, where half of 200 is
        // a full step.
        const double halfway = (crossing - m_time) / 2;
        return (m_options & PitchOption::Offline) && m_median.UpdatePeriodMedian(halfway) ? halfway : m_step;
    }
    if (m_options & PitchOption::OnCrossings)
        return crossing - m_time;
    return (crossing - (std::floor(m_time) + current.fraction)) / 2;
}

void CMarkScanner::CommitUnlessCrowded(CAnalysisBlockStore& store)
{
    const TPitchMark& mark = store.Current();
    const bool unvoiced = m_committedVoicing == 0 && mark.voicing == 0;
    const int shortest = unvoiced ? kShortestUnvoicedPeriod : kShortestPeriod;
    // A crowded mark stays uncommitted, though m_time and m_step have already moved on to it.
    if (store.End() > 0 && mark.position - store[store.End() - 1].position < shortest)
        return;

    m_committedVoicing = mark.voicing;
    store.Commit();
}
