/*
 * Designs Butterworth taps and runs recursive filters made of sections in a row. The design places
 * poles and zeros one by one, multiplies them out into two polynomials and writes these in the
 * order that a `CIirFilter` section reads. The filter must be initialised before its taps can be
 * set, since that fixes their number. Each sample then passes through all sections, whose state
 * lasts from one call to the next.
 */
#include "TempoPitch/Signal/Extras/IirFilter.h"

#include <algorithm>
#include <complex>
#include <numbers>

namespace
{
using TPolynomial = std::vector<std::complex<double>>;

/// Multiplies by (1 - root / z).
void AddRoot(TPolynomial& polynomial, std::complex<double> root)
{
    polynomial.emplace_back();
    // Goes from the highest power down, so that each step reads a neighbour not yet changed.
    // Adding the root -1 twice turns {1} into {1, 1} and then {1, 2, 1}.
    for (size_t power = polynomial.size() - 1; power > 0; --power)
        polynomial[power] -= root * polynomial[power - 1];
}

/// `passed` is the z at which the gain is 1: 1 for a low pass and -1 for a high pass. Both have the same poles.
template <typename TTap>
SigStatus DesignButterworth(double frequency, int order, double passed, std::span<TTap> taps)
{
    using std::numbers::pi;
    // Negating the range test also refuses NaN. The division demands 2 * order + 2 taps: for order
    // 2, 5 taps give 2 and fail, while 6 give 3.
    if (!(frequency > 0 && frequency < 0.5) || order < 1 || std::ssize(taps) / 2 <= order)
        return SigStatus::BadSize;

    TPolynomial zeros{1};
    TPolynomial poles{1};
    std::complex<double> gain = 1;
    for (int index = 0; index < order; ++index)
    {
        // The analogue poles lie on a left half circle, for order 2 at 135 and 225 degrees. The
        // tangent makes up for the frequency warping of the bilinear transform in the next line,
        // so the cut-off lands where asked.
        const auto analogue = std::polar(std::tan(pi * frequency), pi * (2 * index + order + 1) / (2 * order));
        const auto pole = (1.0 + analogue) / (1.0 - analogue);
        // The zero lies at the opposite end of the band: at half the sample rate for a low pass,
        // at frequency 0 for a high pass.
        AddRoot(zeros, -passed);
        AddRoot(poles, pole);
        // At z = `passed` the zero's factor is 2 and the pole's is 1 - pole * passed, so this
        // brings the gain there to 1. A low pass of order 1 at 0.25 has its pole at 0 and gets the
        // taps 0.5, 0.5, 1, 0: the mean of two samples.
        gain *= (1.0 - pole * passed) / 2.0;
    }
    for (int power = 0; power <= order; ++power)
    {
        // Complex poles come in conjugate pairs, so the imaginary parts dropped here are mere
        // rounding errors.
        taps[power] = static_cast<TTap>((zeros[power] * gain).real());
        taps[order + 1 + power] = static_cast<TTap>(poles[power].real());
    }
    return SigStatus::Ok;
}
} // namespace

SigStatus GenButterworthLowpass(double frequency, int order, std::span<double> taps)
{
    return DesignButterworth(frequency, order, 1, taps);
}

SigStatus MakeButterworthLowpassTaps(float frequency, int order, std::span<float> taps)
{
    return DesignButterworth(frequency, order, 1, taps);
}

SigStatus MakeButterworthHighpassTaps(float frequency, int order, std::span<float> taps)
{
    return DesignButterworth(frequency, order, -1, taps);
}

SigStatus CIirFilter::InitSections(int sections, int order, std::span<const float> taps)
{
    Free();
    if (sections < 1 || order < 0)
        return m_status = SigStatus::BadSize;

    m_width = static_cast<size_t>(order) + 1;
    m_delay.assign(sections * m_width, 0);
    m_taps.assign(2 * m_delay.size(), 0);
    // Sets b0 and a0 of each section, which makes it pass its input on. Two sections of order 2
    // have their ones at 0, 3, 6 and 9. If `SetTaps` then refuses the given taps, these stay in
    // use.
    for (size_t first = 0; first < m_taps.size(); first += m_width)
        m_taps[first] = 1;
    return taps.empty() ? m_status = SigStatus::Ok : SetTaps(taps, false);
}

SigStatus CIirFilter::SetTaps(std::span<const float> taps, bool resetDelay)
{
    if (m_taps.empty())
        return m_status = SigStatus::NoState;
    if (taps.size() != m_taps.size())
        return m_status = SigStatus::BadSize;
    // Visits each a0, by which `RunSection` divides. All are checked before the copy, so refused
    // taps leave the old ones untouched.
    for (size_t divisor = m_width; divisor < taps.size(); divisor += 2 * m_width)
    {
        if (taps[divisor] == 0)
            return m_status = SigStatus::BadSize;
    }
    std::ranges::copy(taps, m_taps.begin());
    return resetDelay ? ResetDelay() : m_status = SigStatus::Ok;
}

SigStatus CIirFilter::ResetDelay()
{
    std::ranges::fill(m_delay, 0);
    return m_status = m_taps.empty() ? SigStatus::NoState : SigStatus::Ok;
}

double CIirFilter::RunSection(size_t section, double input)
{
    const auto forward = std::span(m_taps).subspan(2 * section * m_width);
    const auto back = forward.subspan(m_width);
    const auto delay = std::span(m_delay).subspan(section * m_width);
    // The transposed direct form II: `delay[0]` already holds all that earlier samples add to this
    // output.
    const double output = (forward[0] * input + delay[0]) / back[0];
    // The rising order reads each `delay[tap]` before it is overwritten. The last one is not
    // written here and stays 0, so the highest tap needs no special case.
    for (size_t tap = 1; tap < m_width; ++tap)
        delay[tap - 1] = delay[tap] + forward[tap] * input - back[tap] * output;
    return output;
}

SigStatus CIirFilter::Filter(std::span<const float> input, std::span<float> output)
{
    if (m_taps.empty())
        return m_status = SigStatus::NoState;
    if (input.size() < output.size())
        return m_status = SigStatus::BadSize;

    for (size_t index = 0; index < output.size(); ++index)
    {
        // Stays in double from section to section and is rounded to float just once, at the end.
        // The input is read before the output is written, so both may be the same span.
        double value = input[index];
        for (size_t section = 0; section < m_delay.size() / m_width; ++section)
            value = RunSection(section, value);
        output[index] = static_cast<float>(value);
    }
    return m_status = SigStatus::Ok;
}

SigStatus CIirFilter::Free()
{
    const SigStatus status = m_taps.empty() ? SigStatus::NoState : SigStatus::Ok;
    *this = {};
    return m_status = status;
}
