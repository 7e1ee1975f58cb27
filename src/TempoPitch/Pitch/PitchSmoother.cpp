/*
 * Evens out the spacing of the marks in place. Process keeps a window of five interval frequencies
 * that reaches two marks ahead, and RegulariseNext checks each mark's interval against their
 * median. The shift made so far is carried on in m_offset, so that correcting one interval does
 * not distort the next.
 */
#include "TempoPitch/Pitch/PitchSmoother.h"

#include <cmath>

namespace
{
constexpr int kLookAhead = 2;
constexpr double kTolerance = 0.01;
} // namespace

void CPitchSmoother::Process(CAnalysisBlockStore& store)
{
    m_next = std::max(m_next, store.Begin());
    if (store.End() - m_next <= kWindow)
        return;
    store.Withhold(kWindow);

    // The run's first mark stands in for those before it.
    const auto timeOf = [&](int64_t number) { return store[std::max(number, store.Begin())].Time(); };
    m_time = timeOf(m_next - 1);
    m_lookAheadTime = timeOf(m_next - 2);

    // Two intervals are carried over from the last call, and three are taken from around the next mark.
    std::copy(m_hertz.end() - kLookAhead, m_hertz.end(), m_hertz.begin());
    for (int slot = kLookAhead; slot < kWindow; ++slot)
        NoteInterval(slot, timeOf(m_next - 1 + slot - kLookAhead));

    for (int slot = 0; m_next < store.MarkCount(); slot = (slot + 1) % kWindow)
    {
        NoteInterval(slot, timeOf(m_next + kLookAhead));
        RegulariseNext(store);
    }
}

void CPitchSmoother::NoteInterval(int slot, double time)
{
    // At the run's start several numbers stand for the first mark; their interval of 0 is skipped
    // rather than divided by.
    if (time <= m_lookAheadTime)
        return;
    m_hertz[slot] = static_cast<float>(m_sampleRate / (time - m_lookAheadTime));
    m_lookAheadTime = time;
}

float CPitchSmoother::MedianHertz() const
{
    std::array sorted = m_hertz;
    std::ranges::sort(sorted);
    return sorted[kWindow / 2];
}

void CPitchSmoother::RegulariseNext(CAnalysisBlockStore& store)
{
    const float median = MedianHertz();
    // The median is 0 until three of the five slots are filled, and no period can be derived from
    // it.
    if (median <= 0)
    {
        m_time += m_offset;
        Place(store);
        return;
    }

    const double period = m_sampleRate / median;
    const double found = store[m_next].Time();
    // With a period of 100 and the last mark at 1,000, one found at 1,130 goes to 1,100 and leaves
    // an offset of -30. The next, found at 1,230, then has an interval of exactly 100 and goes to
    // 1,200.
    const double interval = found + m_offset - m_time;
    m_time += std::abs(period - interval) >= kTolerance * interval ? period : interval;
    m_offset = m_time - found;

    if (m_offset > period)
    {
        store.Remove(m_next);
        m_offset = m_time - store[m_next].Time();
    }
    else if (m_offset < -period)
    {
        FillGap(store, period);
    }
    Place(store);
}

void CPitchSmoother::FillGap(CAnalysisBlockStore& store, double period)
{
    // The store must go on holding the marks that are still to be regularised.
    const double room = static_cast<double>(CAnalysisBlockStore::kCapacity - 1 - (store.End() - m_next));
    // An offset of -250 at a period of 100 adds two marks; the other 50 samples turn up in the
    // next interval, as the offset is cleared.
    const int missing = static_cast<int>(std::min(-m_offset / period, room));

    store.Repeat(m_next, missing);
    for (int i = 0; i < missing; ++i)
    {
        Place(store);
        m_time += period;
    }
    m_offset = 0;
}

void CPitchSmoother::Place(CAnalysisBlockStore& store)
{
    TPitchMark& mark = store[m_next++];
    mark.SetTime(m_time);
    mark.flags |= MarkFlag::Regularised;
}
