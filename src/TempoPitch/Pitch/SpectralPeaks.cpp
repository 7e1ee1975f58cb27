#include "TempoPitch/Pitch/SpectralPeaks.h"

#include <cmath>
#include <complex>
#include <cstdint>
#include <numbers>
#include <numeric>

namespace
{
/// The share of the total power that must have been gathered at the first peak.
constexpr float kFirstPeakShare = 0.002f;
/// A later peak that is no sinusoid needs more than this share of the power of the peak before.
constexpr float kNoisyPeakShare = 0.4f;

std::complex<float> BinOf(std::span<const float> spectrum, int bin)
{
    return {spectrum[2 * bin], spectrum[2 * bin + 1]};
}

/// Whether the phase moves on in one sample as that of a tone within three quarters of a bin of this one would.
bool IsSinusoid(const TPeakSearch& search, int bin)
{
    const float advance = std::arg(BinOf(search.laterSpectrum, bin) * std::conj(BinOf(search.spectrum, bin)));
    const float measuredBin = advance / std::numbers::pi_v<float> * static_cast<float>(search.power.size());
    return std::abs(measuredBin - static_cast<float>(bin)) <= 0.75f;
}

/// Walks up the spectrum from one maximum to the next.
class CPeakWalk
{
public:
    explicit CPeakWalk(const TPeakSearch& search)
        : m_search(search), m_expectedBin(search.expectedBin), m_threshold(kFirstPeakShare * search.totalPower)
    {
    }

    /// Stops one bin past the next maximum at which enough energy has been gathered. False at the spectrum's end.
    bool Advance()
    {
        while (m_next < std::ssize(m_search.power))
        {
            if (!StepPastMaximum())
                continue;

            const bool expected = m_expectedBin >= 0 && m_next >= m_expectedBin;
            if (expected)
                m_expectedBin = -1;
            if (expected || m_energy >= m_threshold)
                return m_next < std::ssize(m_search.power);
        }
        return false;
    }

    TSpectralPeak Peak() const
    {
        return {m_next - 1, m_search.power[m_next - 2], m_energy - m_search.power[m_next - 1]};
    }
    void SetThreshold(float energy) { m_threshold = energy; }

private:
    bool StepPastMaximum()
    {
        const bool wasRising = m_last >= m_beforeLast;
        if (m_next > 2 && m_last > m_beforeLast)
            m_leavingZero = false;

        m_beforeLast = m_last;
        m_last = std::norm(BinOf(m_search.spectrum, m_next));
        if (m_leavingZero)
            m_threshold -= m_search.power[m_next];
        else
            m_energy += m_search.power[m_next];

        ++m_next;
        return wasRising && m_last <= m_beforeLast;
    }

    const TPeakSearch& m_search;
    int m_expectedBin;
    float m_threshold;
    int m_next = 1;
    bool m_leavingZero = true; ///< Still on the slope that falls away from 0 Hz, which belongs to no peak.
    float m_energy = 0;
    float m_last = 0;
    float m_beforeLast = 0;
};

/// Counts the votes of pairs of bins. A pair votes for the first of its two terms, in their lowest form, that is above
/// ten; the vote names a peak only when reducing the pair has hardly changed that term.
class CBallot
{
public:
    void Cast(int lowBin, int highBin, const TSpectralPeak& low, const TSpectralPeak& high)
    {
        const int divisor = std::gcd(lowBin, highBin);
        if (lowBin / divisor > kLowestTerm)
            Count(lowBin / divisor, lowBin, low.bin);
        else if (highBin / divisor > kLowestTerm)
            Count(highBin / divisor, highBin, high.bin);
    }

    int Winner() const { return m_winner; }

private:
    static constexpr int kLowestTerm = 10;

    void Count(int term, int unreduced, int peakBin)
    {
        if (term >= std::ssize(m_votes) || ++m_votes[term] <= m_mostVotes || std::abs(term - unreduced) > 1)
            return;
        m_mostVotes = m_votes[term];
        m_winner = peakBin;
    }

    std::array<uint8_t, 2001> m_votes{};
    int m_mostVotes = 0;
    int m_winner = 0;
};
} // namespace

TPeakTable FindLowestPeaks(const TPeakSearch& search)
{
    TPeakTable table;
    CPeakWalk walk(search);
    while (table.count < std::ssize(table.entries) && walk.Advance())
    {
        const TSpectralPeak peak = walk.Peak();
        const bool weak = table.count > 0 && peak.power <= kNoisyPeakShare * table.Found().back().power;
        if (weak && !IsSinusoid(search, peak.bin))
            continue;

        table.entries[table.count++] = peak;
        // A thirtieth of the power at the second peak, and a twentieth at the third.
        walk.SetThreshold(search.totalPower / static_cast<float>((4 - table.count) * 10));
    }
    return table;
}

int VoteForFundamental(const TPeakTable& peaks)
{
    if (peaks.count == 1)
        return peaks.entries[0].bin;

    constexpr int kSpread = 2;
    CBallot ballot;
    for (int first = 0; first < peaks.count; ++first)
    {
        for (int second = first + 1; second < peaks.count; ++second)
        {
            const TSpectralPeak& low = peaks.entries[first];
            const TSpectralPeak& high = peaks.entries[second];
            for (int lowBin = low.bin - kSpread; lowBin <= low.bin + kSpread; ++lowBin)
                for (int highBin = high.bin - kSpread; highBin <= high.bin + kSpread; ++highBin)
                    ballot.Cast(std::max(lowBin, 1), highBin, low, high);
        }
    }
    return ballot.Winner();
}
