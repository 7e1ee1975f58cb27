/*
 * Derives the detector's options from its version, and edits the ring of marks in place. Removing
 * or repeating a mark shifts the later ones, so numbers stay consecutive up to `m_end`.
 */
#include "TempoPitch/Pitch/AnalysisBlockStore.h"

#include <cmath>

void TPitchMark::SetTime(double time)
{
    // Rounding down keeps the fraction from going negative: -0.25 becomes position -1 and fraction
    // 0.75.
    const double whole = std::floor(time);
    position = static_cast<int64_t>(whole);
    fraction = static_cast<float>(time - whole);
}

void CAnalysisBlockStore::Init(const TAnalysisSettings& settings)
{
    m_options = settings.options;
    if (settings.version > 0)
        m_options |= PitchOption::GainControl;
    if (settings.version >= 2 && !(settings.options & PitchOption::MedianPeriod))
        m_options |= PitchOption::Rapt | PitchOption::PureTone | PitchOption::Regulariser | PitchOption::OnCrossings;

    m_version = settings.version;
    m_sampleRate = settings.sampleRate;
    m_end = 0;
    m_withheld = 0;
    m_ring.fill({});
}

void CAnalysisBlockStore::Remove(int64_t number)
{
    --m_end;
    for (; number < m_end; ++number)
        (*this)[number] = (*this)[number + 1];
}

void CAnalysisBlockStore::Repeat(int64_t number, int count)
{
    const TPitchMark mark = (*this)[number];
    // Newest first, or marks not yet moved would be overwritten: with an end of 10, `Repeat(7, 2)`
    // moves 9 to 11, 8 to 10 and 7 to 9.
    for (int64_t moved = m_end - 1; moved >= number; --moved)
        (*this)[moved + count] = (*this)[moved];
    for (int copy = 0; copy < count; ++copy)
        (*this)[number + copy] = mark;
    m_end += count;
}
