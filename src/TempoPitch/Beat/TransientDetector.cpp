/*
 * Cuts the left channel into overlapping frames, turns each into a spectrum in decibels, and
 * scores how widely its bins rise against the spectra before it. Samples gather in m_input until a
 * frame is full; AnalyseFrame then stores its spectrum and band powers, and PickOnset scores it
 * but judges the frame before, so an onset is known one hop late. Each block must follow on from
 * the last, as samples, spectra and the last two scores carry over between calls.
 */
#include "TempoPitch/Beat/TransientDetector.h"

#include "Base/Samples.h"
#include "TempoPitch/Signal/RealFft.h"
#include "TempoPitch/Signal/Vector.h"
#include "TempoPitch/Signal/Window.h"

#include <cmath>
#include <new>
#include <optional>

namespace
{
constexpr int kFrameLength = 8192;
constexpr int kBins = kFrameLength / 2;
constexpr int kHop = 1024;
/// From the start of a frame to where its onset is placed.
constexpr int kOnsetOffset = 2 * kHop - 100;

constexpr std::array<int, kTransientBands + 1> kBandEdgesHz{50, 125, 320, 620, 1200, 2450, 5000};
/// These have too few bins for their rises to be compared with each other.
constexpr int kLowBands = 2;
constexpr double kLowBandWeight = 0.4;

/// The slope of each bin's level, from the newest spectrum back.
constexpr std::array kDifferenceTaps{0.5f, 1.0f, -1.0f, -0.5f};
// Compared with the weighted difference, not the plain step: a step of 6 dB passes through the
// taps as 3, 9 and 3, so about 0.7 dB is enough.
constexpr float kRisingDecibels = 1.0f;
// This is -200 dB, and keeps the logarithm of an empty bin finite, so that differences of levels
// stay numbers.
constexpr float kLeastMagnitude = 1e-10f;
constexpr float kLeastBandPower = 0.1f;
constexpr double kLeastEnergy = 1.0;
/// Of the energy of the frame before.
constexpr double kLeastEnergyShare = 0.8;

constexpr TSoundMeasure kTransientSound{.level = 3, .zeroClass = 3};

struct TFrameScore
{
    double score = 0.0;
    double energy = 0.0;
    uint32_t bands = 0;
};

/// Whether the middle one of three frames is an onset: the score peaks there, and the energy is not dying away.
bool IsOnset(const TFrameScore& before, const TFrameScore& frame, const TFrameScore& after)
{
    // Scores of 0, 2, 2, 1 give one onset, at the second 2, since a tie passes with the frame
    // before but not with the one after.
    const bool peaks = frame.score > 0.0 && frame.score >= before.score && frame.score > after.score;
    const bool falling = before.energy > frame.energy && frame.energy > after.energy;
    return peaks && frame.energy >= kLeastEnergy && frame.energy > kLeastEnergyShare * before.energy && !falling;
}
} // namespace

class CTransientDetector::CState
{
public:
    bool Init(int sampleRate);
    void Process(const CFrameRing& ring, int64_t position, int frames, CMarkerStore& markers);

private:
    using TSpectrum = std::array<float, kBins>;

    /// The bands of an onset in the frame before this one; 0 for none.
    uint32_t AnalyseFrame();
    double BandEnergies(std::span<const float> magnitudes);
    void SpectralDifference();
    void ScoreBand(int band, TFrameScore& frame) const;
    uint32_t PickOnset(double totalEnergy);

    /// No bin above the highest band is looked at.
    size_t UsedBins() const { return m_bandEdges.back(); }
    TSpectrum& Spectrum(size_t age) { return m_spectra[(m_newest + age) % m_spectra.size()]; }

    CRealFft m_fft;
    std::array<float, kFrameLength> m_window{};
    std::array<int, kTransientBands + 1> m_bandEdges{};

    std::array<float, kFrameLength> m_input{};
    int m_fill = 0;
    std::optional<int64_t> m_frameStart;

    std::array<float, kFrameLength + 2> m_transform{};
    std::array<TSpectrum, kDifferenceTaps.size()> m_spectra{}; ///< In decibels.
    size_t m_newest = 0;
    TSpectrum m_difference{};
    std::array<float, kTransientBands> m_bandPowers{};
    TFrameScore m_previous;
    TFrameScore m_beforePrevious;
};

bool CTransientDetector::CState::Init(int sampleRate)
{
    // The lower limit of 1 lets ScoreBand look at the bin before a band's first. At high rates
    // edges can meet, as 50 and 125 Hz do at bin 1 for 768 kHz, and leave a band empty.
    for (size_t edge = 0; edge < m_bandEdges.size(); ++edge)
        m_bandEdges[edge] = std::clamp(kBandEdgesHz[edge] * kFrameLength / sampleRate, 1, kBins);
    MakeWindow(m_window, WindowKind::BlackmanHarris, WindowSymmetry::Symmetric);
    return m_fft.Init(kFrameLength) == SigStatus::Ok;
}

void CTransientDetector::CState::Process(const CFrameRing& ring, int64_t position, int frames, CMarkerStore& markers)
{
    // Only the first block sets the start; after that it moves by whole hops, whatever position is
    // passed.
    m_frameStart = m_frameStart.value_or(position);
    for (const int64_t end = position + frames; position < end;)
    {
        std::array<float, 2 * kHop> stereo;
        // With 7,168 samples kept from the last frame, a block of 3,000 is taken as 1,024, 1,024
        // and 952, and completes two frames.
        const int count = static_cast<int>(std::min<int64_t>({end - position, kHop, kFrameLength - m_fill}));
        ring.Read(position, std::span(stereo).first(2 * count));
        position += count;

        // The left channel stands for the sum of both.
        for (int frame = 0; frame < count; ++frame)
            m_input[m_fill++] = 2.0f * stereo[2 * frame];
        if (m_fill < kFrameLength)
            continue;

        const uint32_t bands = AnalyseFrame();
        // The start is that of the frame just analysed, one hop after the judged one, so the
        // marker lies 2,972 frames into the judged frame.
        if (TMarkerNode* marker = bands ? markers.Insert(*m_frameStart + kOnsetOffset, MarkerFlag::Transient) : nullptr)
        {
            marker->bands = bands;
            marker->sound = kTransientSound;
        }
        std::shift_left(m_input.begin(), m_input.end(), kHop);
        m_fill -= kHop;
        *m_frameStart += kHop;
    }
}

uint32_t CTransientDetector::CState::AnalyseFrame()
{
    std::ranges::copy(m_input, m_transform.begin());
    SigMulInPlace(m_window, std::span(m_transform).first(kFrameLength));
    m_fft.ForwardInPlace(m_transform, kFrameLength);

    // Steps back onto the oldest spectrum, which is overwritten, so that higher indices are older.
    // Adding the size first keeps the unsigned index from wrapping below 0.
    m_newest = (m_newest + m_spectra.size() - 1) % m_spectra.size();
    const std::span<float> spectrum = std::span(Spectrum(0)).first(UsedBins());
    SigMagnitude(m_transform, spectrum);
    // Needs plain magnitudes, so it comes before the change to decibels.
    const double totalEnergy = BandEnergies(spectrum);

    for (float& magnitude : spectrum)
        magnitude = std::max(magnitude, kLeastMagnitude);
    SigLog10ScaledInPlace(spectrum, 20.0f);
    return PickOnset(totalEnergy);
}

/// Keeps the mean power of each band, and answers the root of the power of all.
double CTransientDetector::CState::BandEnergies(std::span<const float> magnitudes)
{
    double total = 0.0;
    for (int band = 0; band < kTransientBands; ++band)
    {
        const auto bins = magnitudes.subspan(m_bandEdges[band], m_bandEdges[band + 1] - m_bandEdges[band]);
        const float power = SigDot(bins, bins);
        // The mean keeps a wide band from passing the threshold by its width. An empty band gets
        // 0, so PickOnset skips it and ScoreBand never divides by 0.
        m_bandPowers[band] = bins.empty() ? 0.0f : power / static_cast<float>(bins.size());
        total += power;
    }
    return std::sqrt(total);
}

void CTransientDetector::CState::SpectralDifference()
{
    const std::span<float> difference = std::span(m_difference).first(UsedBins());
    const std::span<float> term = std::span(m_transform).first(UsedBins());
    std::ranges::fill(difference, 0.0f);
    for (size_t age = 0; age < kDifferenceTaps.size(); ++age)
    {
        SigScale(Spectrum(age), kDifferenceTaps[age], term);
        SigAddInPlace(term, difference);
    }
}

/// Rising bins count for the band and falling ones against it, as does each change between rising and not.
void CTransientDetector::CState::ScoreBand(int band, TFrameScore& frame) const
{
    double votes = 0.0;
    int growing = 0;
    for (int bin = m_bandEdges[band]; bin < m_bandEdges[band + 1]; ++bin)
    {
        const bool rises = m_difference[bin] > kRisingDecibels;
        const bool changes = rises != (m_difference[bin - 1] > kRisingDecibels);
        // Ten bins rising together after one that does not give 10 - 0.5 = 9.5 votes; ten that
        // rise and fall by turns, changing at every bin, give 5 - 5 - 5 = -5.
        votes += rises - (m_difference[bin] < 0.0f) - 0.5 * changes;
        growing += m_difference[bin] > 0.0f;
    }

    if (votes > 0.0)
        frame.bands |= 1u << band;
    // Dividing by the width limits a band to 1, or to 0.4 for a low band, which can never lower
    // the score.
    frame.score += (band < kLowBands ? kLowBandWeight * growing : votes) / (m_bandEdges[band + 1] - m_bandEdges[band]);
}

uint32_t CTransientDetector::CState::PickOnset(double totalEnergy)
{
    SpectralDifference();
    TFrameScore current{.energy = totalEnergy};
    for (int band = 0; band < kTransientBands; ++band)
        if (m_bandPowers[band] >= kLeastBandPower)
            ScoreBand(band, current);

    // Judged before the history moves on. A peak carried by low bands alone may have no band with
    // votes above 0; the answer is then 0, and no marker is set.
    const uint32_t bands = IsOnset(m_beforePrevious, m_previous, current) ? m_previous.bands : 0;
    m_beforePrevious = std::exchange(m_previous, current);
    return bands;
}

CTransientDetector::CTransientDetector() = default;
CTransientDetector::~CTransientDetector() = default;

void CTransientDetector::Init(int sampleRate)
{
    m_state.reset(new (std::nothrow) CState);
    // A failed set-up drops the state, so a state that exists is ready, which is what Process
    // answers.
    if (m_state && !m_state->Init(sampleRate < 1 ? GetDefaultSampleRate() : sampleRate))
        Release();
}

void CTransientDetector::Release()
{
    m_state.reset();
}

bool CTransientDetector::Process(const CFrameRing& ring, int64_t blockStart, int frames, CMarkerStore& markers)
{
    if (m_state)
        m_state->Process(ring, blockStart, frames, markers);
    return m_state != nullptr;
}
