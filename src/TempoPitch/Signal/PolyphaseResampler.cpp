#include "TempoPitch/Signal/Resampler.h"
#include "TempoPitch/Signal/Simd.h"
#include "TempoPitch/Signal/Vector.h"

#include <cmath>

namespace
{
constexpr float kRollOff = 0.95f;
constexpr double kKaiserShape = 9;

/// The modified Bessel function of order 0, given the square of its argument.
double BesselOfSquare(double square)
{
    double sum = 1;
    double term = 1;
    for (int order = 1; term > 1e-9 * sum; ++order)
    {
        term *= square / (4 * order * order);
        sum += term;
    }
    return sum;
}
} // namespace

// In row p the output frame lies p / kPhases of a frame behind tap kHalfLength - 1.
const CPolyphaseResampler::TFilter& CPolyphaseResampler::KaiserWindow()
{
    struct TWindow : TFilter
    {
        TWindow()
        {
            for (int phase = 0; phase <= kPhases; ++phase)
            {
                for (int tap = 0; tap < kTaps; ++tap)
                {
                    const double distance =
                        (tap - (kHalfLength - 1) - static_cast<double>(phase) / kPhases) / kHalfLength;
                    const double square = kKaiserShape * kKaiserShape * (1 - distance * distance);
                    at(phase)[tap] = static_cast<float>(BesselOfSquare(square));
                }
            }
        }
    };
    static const TWindow window;
    return window;
}

void CPolyphaseResampler::Design(float cutoff)
{
    const TFilter& window = KaiserWindow();
    for (int phase = 0; phase <= kPhases / 2; ++phase)
    {
        auto& row = m_filter[phase];
        TQuad distance = TQuad{0, 1, 2, 3} - (kHalfLength - 1 + static_cast<float>(phase) / kPhases);
        for (int tap = 0; tap < kTaps; tap += simd::kWidth, distance += 4.0f)
        {
            const TQuad angle = distance * (simd::kPi * cutoff);
            const TQuad sinc = angle == 0.0f ? simd::Splat(1) : simd::SinCos(angle).im / angle;
            simd::Store(&row[tap], sinc * simd::Load(&window[phase][tap]));
        }
        SigScaleInPlace(kResampledGain / (SigMean(row) * kTaps), row);
        if (2 * phase < kPhases)
            std::ranges::reverse_copy(row, m_filter[kPhases - phase].begin());
    }
    m_cutoff = cutoff;
}

void CPolyphaseResampler::Reset()
{
    m_left.fill(0);
    m_right.fill(0);
    m_fill = kHalfLength;
    m_time = kHalfLength;
}

void CPolyphaseResampler::Resume(std::span<const float> history, double time)
{
    m_fill = 0;
    m_time = 0;
    m_time = Absorb(history.last(2 * (kHalfLength + 1))) + time;
}

TResampled CPolyphaseResampler::Process(std::span<const float> input, std::span<float> output, double ratio)
{
    if (!(ratio >= kMinResampleRatio))
        return {};
    if (const float cutoff = kRollOff * static_cast<float>(std::min(ratio, 1.0)); cutoff != m_cutoff)
        Design(cutoff);

    TResampled done;
    int absorbed = 0;
    do
    {
        absorbed = Absorb(input.subspan(2 * done.consumed));
        done.consumed += absorbed;
        done.produced += Emit(output.subspan(2 * done.produced), 1 / ratio);
    } while (2 * done.consumed + 1 < std::ssize(input) && (absorbed > 0 || 2 * done.produced + 1 < std::ssize(output)));
    return done;
}

int CPolyphaseResampler::InputNeeded(int outputFrames, double ratio) const
{
    return std::max(InputUpTo(m_time, outputFrames, ratio) + kHalfLength + 1 - m_fill, 0);
}

/// Drops what the next output frame no longer needs, and takes as much input as then fits.
int CPolyphaseResampler::Absorb(std::span<const float> input)
{
    const int spent = std::min(static_cast<int>(m_time) - kHalfLength, m_fill);
    if (spent > 0)
    {
        std::copy(m_left.begin() + spent, m_left.begin() + m_fill, m_left.begin());
        std::copy(m_right.begin() + spent, m_right.begin() + m_fill, m_right.begin());
        m_fill -= spent;
        m_time -= spent;
    }

    const size_t frames = std::min<size_t>(input.size() / 2, kCapacity - m_fill);
    simd::ForEachQuad(frames, [&](size_t index, size_t available) {
        const auto [left, right] = simd::LoadComplex(input.data() + 2 * index, available);
        simd::Store(&m_left[m_fill + index], left, available);
        simd::Store(&m_right[m_fill + index], right, available);
    });
    m_fill += static_cast<int>(frames);
    return static_cast<int>(frames);
}

[[gnu::flatten]] int CPolyphaseResampler::Emit(std::span<float> output, double step)
{
    const int room = static_cast<int>(output.size() / 2);
    int produced = 0;
    for (; produced < room && m_time < m_fill - kHalfLength; ++produced, m_time += step)
    {
        const auto frame = static_cast<int>(m_time);
        const double position = (m_time - frame) * kPhases;
        const auto phase = static_cast<int>(position);
        const auto between = static_cast<float>(position - phase);
        const float* lower = m_filter[phase].data();
        const float* upper = m_filter[phase + 1].data();
        const float* left = &m_left[frame - (kHalfLength - 1)];
        const float* right = &m_right[frame - (kHalfLength - 1)];

        const auto weight = [=](int tap) {
            const TQuad base = simd::Load(lower + tap);
            return base + (simd::Load(upper + tap) - base) * between;
        };
        TQuad leftSum{};
        TQuad rightSum{};
        for (int tap = 0; tap < kTaps; tap += 8)
        {
            const TQuad first = weight(tap);
            const TQuad second = weight(tap + 4);
            leftSum += simd::Load(left + tap) * first + simd::Load(left + tap + 4) * second;
            rightSum += simd::Load(right + tap) * first + simd::Load(right + tap + 4) * second;
        }
        output[2 * produced] = simd::Sum(leftSum);
        output[2 * produced + 1] = simd::Sum(rightSum);
    }
    return produced;
}
