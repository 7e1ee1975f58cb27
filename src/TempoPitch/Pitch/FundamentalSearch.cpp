#include "TempoPitch/Pitch/FundamentalSearch.h"

#include "TempoPitch/Pitch/AnalysisBlockStore.h"
#include "TempoPitch/Signal/Vector.h"

#include <cmath>

namespace
{
constexpr int kSettledFrames = 10;
constexpr int kHintBinLimit = 2000;

// A fundamental between these multiples of the last one counts as the same.
constexpr double kNearBelow = 0.9;
constexpr double kNearAbove = 1.1;

// How far a much stronger bin may draw the voted one, as a share of that, and what is much.
constexpr double kWideReach = 0.6;
constexpr double kNarrowReach = 0.2;
constexpr double kMuchStronger = 30;

/// Zeroes the floats from `begin` up to `end`, as far as there are any.
void Clear(std::span<float> spectrum, int begin, int end)
{
    end = std::min(end, static_cast<int>(spectrum.size()));
    if (begin < end)
        std::fill(spectrum.begin() + begin, spectrum.begin() + end, 0.0f);
}

/// The first of the bins from `first` to `last` with the most power; 0 when none has any.
int StrongestBin(std::span<const float> power, int first, int last)
{
    int strongest = 0;
    float most = 0;
    for (int bin = std::max(first, 0); bin <= last && bin < std::ssize(power); ++bin)
    {
        if (power[bin] > most)
        {
            most = power[bin];
            strongest = bin;
        }
    }
    return strongest;
}

/// Half of a whole number, rounded up.
int HalfUp(double whole)
{
    return static_cast<int>(std::ceil(whole / 2));
}
} // namespace

int RefineFundamental(std::span<const float> power, int bin, double reach, double limit)
{
    if (bin >= std::ssize(power) || power[bin] <= 0)
        return bin;

    const double halfBins = std::ceil(2 * bin * reach);
    const int strongest = StrongestBin(power, HalfUp(2 * bin - halfBins), HalfUp(2 * bin + halfBins));
    return power[strongest] > power[bin] * std::exp(limit / 20) ? strongest : bin;
}

CFundamentalSearch::TFinding CFundamentalSearch::FindFundamental(std::span<float> frame, std::span<float> laterFrame,
                                                                 CRealFft& fft, float hintHertz)
{
    fft.ForwardInPlace(frame, fft.Length());
    fft.ForwardInPlace(laterFrame, fft.Length());
    frame[0] = frame[1] = 0;

    const int previousBin = m_bin;
    const float totalPower = WeighPower(frame);
    const TPeakTable peaks = FindLowestPeaks({frame, laterFrame, m_power, totalPower, ExpectedBin()});
    if (peaks.count == 0)
    {
        m_bin = m_stability = 0;
        if (!(m_options & PitchOption::OnCrossings))
        {
            std::ranges::fill(frame, 0.0f);
            return {};
        }
    }

    const TBand band = ChooseBand(peaks, hintHertz > 0 ? static_cast<int>(hintHertz / m_binHertz + 1.5f) : 0);
    const float bandwidth = KeepBand(frame, band);
    if (m_bin < kNearBelow * previousBin || m_bin > kNearAbove * previousBin)
        m_stability = 0;
    return {totalPower, band.power, bandwidth};
}

/// A fundamental that is being followed weighs most: half at 0 Hz, and steeply less towards the top.
float CFundamentalSearch::WeighPower(std::span<const float> spectrum)
{
    const int bins = m_power.Count();
    float* const power = m_power.data();
    for (int bin = 0; bin < bins; ++bin)
        power[bin] = spectrum[2 * bin] * spectrum[2 * bin] + spectrum[2 * bin + 1] * spectrum[2 * bin + 1];

    if (IsFollowing())
    {
        const int top = m_bin + 1;
        for (int bin = 0; bin <= top && bin < bins; ++bin)
            power[bin] *= 0.5f + 0.5f * bin / top;

        const float slope = 0.5f / std::max(bins - top, 1);
        for (int bin = top + 1; bin < bins; ++bin)
        {
            const float weight = 1 - slope * bin;
            power[bin] *= weight * weight * weight * weight * weight;
        }
    }
    return SigMean(m_power) * bins;
}

int CFundamentalSearch::ExpectedBin() const
{
    if (!IsFollowing())
        return -1;

    const int halfBins = 2 * (m_bin - 1);
    return StrongestBin(m_power, HalfUp(std::floor(kNearBelow * halfBins)),
                        HalfUp(std::floor(kNearAbove * halfBins)) - 1);
}

/// The first of several peaks that lies near the last fundamental, which adds to the stability; else the lowest.
const TSpectralPeak& CFundamentalSearch::ContinuingPeak(const TPeakTable& peaks)
{
    for (const TSpectralPeak& peak : peaks.Found())
    {
        if (peaks.count > 1 && kNearBelow * peak.bin < m_bin && m_bin < kNearAbove * peak.bin)
        {
            m_stability = std::min(m_stability + 1, kSettledFrames);
            return peak;
        }
    }
    m_stability = 0;
    return peaks.entries[0];
}

/// A hint's bin of 0 means that there is none.
CFundamentalSearch::TBand CFundamentalSearch::ChooseBand(const TPeakTable& peaks, int hintBin)
{
    const TSpectralPeak& peak = ContinuingPeak(peaks);
    const auto hintApplies = [&](int bin) { return hintBin > 0 && bin * m_binHertz < kHighestHintHertz; };

    TBand band{peak.bin, peak.power, peak.energy};
    if (m_bin != 0 && (m_bin == peak.bin || m_stability >= kSettledFrames))
    {
        m_bin = peak.bin;
    }
    else
    {
        int bin = VoteForFundamental(peaks);
        const double reach = m_options & PitchOption::OnCrossings ? kNarrowReach : kWideReach;
        if (!hintApplies(bin))
            bin = RefineFundamental(m_power, bin, reach, kMuchStronger);
        else if (hintBin < kHintBinLimit)
            bin = hintBin;

        const std::span found = peaks.Found();
        const auto own = std::ranges::find_if(found, [&](const TSpectralPeak& entry) { return entry.bin >= bin - 1; });
        band = MoveTo(bin, own != found.end() ? own->energy : peak.energy);
    }

    // A choice below the tracker's estimate is taken for a subharmonic.
    if (hintApplies(band.centre + 1) && band.centre + 1 < hintBin && hintBin < kHintBinLimit)
        band = MoveTo(hintBin, band.energy);
    return band;
}

CFundamentalSearch::TBand CFundamentalSearch::MoveTo(int bin, float energy)
{
    m_bin = bin;
    return {bin + 1, PowerAt(bin + 1), energy};
}

float CFundamentalSearch::KeepBand(std::span<float> spectrum, const TBand& band)
{
    constexpr int kWidestBelow = 5;
    const bool symmetric = m_options & PitchOption::OnCrossings;
    const int halfWidth = std::max(static_cast<int>(0.2 * band.centre + 0.5) / 2, 1);
    int edge = symmetric ? band.centre + halfWidth : band.centre;
    Clear(spectrum, 2 * (symmetric ? edge : edge + 1), INT_MAX);

    // The lower edge moves down until the band holds its share of the energy.
    const float rest = band.energy * (m_options & PitchOption::MedianPeriod ? 0.98f : 0.9f);
    for (float energy = band.energy; energy > rest && edge > 0 && band.centre - edge < kWidestBelow; --edge)
    {
        energy -= PowerAt(edge);
        if (2 * edge < std::ssize(spectrum) && spectrum[2 * edge - 1] * spectrum[2 * edge] > 0)
            m_stability = 0;
    }

    Clear(spectrum, 0, symmetric ? 2 * (band.centre - halfWidth - 1) : 2 * edge + 1);
    return 2.0f * (band.centre - edge) / (band.centre + edge);
}
