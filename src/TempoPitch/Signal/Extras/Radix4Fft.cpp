// The N real samples are transformed as N/2 complex ones, whose spectrum is then split into that of the even and that
// of the odd samples.

#include "TempoPitch/Signal/Extras/Radix4Fft.h"

#include <bit>
#include <complex>
#include <numbers>

namespace
{
using TComplex = std::complex<float>;

constexpr int kLongestLength = 1 << 19;
constexpr TComplex kMinusI{0.0f, -1.0f};

/// The first half of the N-th roots of unity, clockwise.
class CTwiddles
{
public:
    CTwiddles(int length, const TTwiddleTables* tables) : m_length(length), m_tables(tables)
    {
        for (int k = 0; tables && tables->fill && k < length / 2; ++k)
        {
            const TComplex root = Compute(k);
            tables->cosines[k] = root.real();
            tables->sines[k] = -root.imag();
        }
    }

    TComplex operator[](int k) const
    {
        return m_tables ? TComplex(m_tables->cosines[k], -m_tables->sines[k]) : Compute(k);
    }

private:
    TComplex Compute(int k) const { return TComplex(std::polar(1.0, -2 * std::numbers::pi * k / m_length)); }

    int m_length;
    const TTwiddleTables* m_tables;
};

void Radix2Stage(TComplex* points, int count, const CTwiddles& twiddles)
{
    const int half = count / 2;
    for (int i = 0; i < half; ++i)
    {
        const TComplex difference = points[i] - points[i + half];
        points[i] += points[i + half];
        points[i + half] = difference * twiddles[2 * i];
    }
}

/// Splits each transform of `span` points into four, in the order that two radix-2 stages would leave them in.
void Radix4Stage(TComplex* points, int count, int span, const CTwiddles& twiddles)
{
    const int quarter = span / 4;
    for (int group = 0; group < quarter; ++group)
    {
        const TComplex twiddle = twiddles[2 * count / span * group];
        const TComplex squared = twiddle * twiddle;
        for (int first = group; first < count; first += span)
        {
            TComplex* const at = points + first;
            const TComplex evenSum = at[0] + at[2 * quarter];
            const TComplex evenDifference = at[0] - at[2 * quarter];
            const TComplex oddSum = at[quarter] + at[3 * quarter];
            const TComplex oddDifference = (at[quarter] - at[3 * quarter]) * kMinusI;
            at[0] = evenSum + oddSum;
            at[quarter] = (evenSum - oddSum) * squared;
            at[2 * quarter] = (evenDifference + oddDifference) * twiddle;
            at[3 * quarter] = (evenDifference - oddDifference) * squared * twiddle;
        }
    }
}

void UndoBitReversal(TComplex* points, int count)
{
    for (int i = 1, reversed = 0; i < count; ++i)
    {
        int bit = count / 2;
        for (; reversed & bit; bit /= 2)
            reversed ^= bit;
        reversed |= bit;
        if (i < reversed)
            std::swap(points[i], points[reversed]);
    }
}

void ComplexFft(TComplex* points, int count, const CTwiddles& twiddles)
{
    int span = count;
    if (std::countr_zero(static_cast<unsigned>(count)) % 2 != 0)
    {
        Radix2Stage(points, count, twiddles);
        span /= 2;
    }
    for (; span > 1; span /= 4)
        Radix4Stage(points, count, span, twiddles);
    UndoBitReversal(points, count);
}

/// Turns the `count` + 1 bins of the complex spectrum into those of the real one. Given the conjugates of the real
/// spectrum, it gives the conjugates of the complex one.
void SplitSpectrum(TComplex* bins, int count, const CTwiddles& twiddles)
{
    for (int k = 0; k <= count / 2; ++k)
    {
        const TComplex mirrored = std::conj(bins[count - k]);
        const TComplex even = 0.5f * (bins[k] + mirrored);
        const TComplex odd = 0.5f * (bins[k] - mirrored) * kMinusI * twiddles[k];
        bins[k] = even + odd;
        bins[count - k] = std::conj(even - odd);
    }
}

bool CanTransform(std::span<const float> buffer, int length, const TTwiddleTables* tables)
{
    return length >= 2 && length <= kLongestLength && std::has_single_bit(static_cast<unsigned>(length)) &&
           std::ssize(buffer) >= length + 2 &&
           (!tables || std::min(std::ssize(tables->sines), std::ssize(tables->cosines)) >= length / 2);
}
} // namespace

bool RealFftRadix4(std::span<float> buffer, int length, const TTwiddleTables* tables)
{
    if (!CanTransform(buffer, length, tables))
        return false;

    const CTwiddles twiddles(length, tables);
    auto* const points = reinterpret_cast<TComplex*>(buffer.data());
    const int count = length / 2;
    ComplexFft(points, count, twiddles);
    points[count] = points[0];
    SplitSpectrum(points, count, twiddles);
    return true;
}

bool RealIfftRadix4(std::span<float> buffer, int length, const TTwiddleTables* tables)
{
    if (!CanTransform(buffer, length, tables))
        return false;

    const CTwiddles twiddles(length, tables);
    auto* const points = reinterpret_cast<TComplex*>(buffer.data());
    const int count = length / 2;
    points[0].imag(0.0f);
    points[count].imag(0.0f);

    // The inverse transform is the conjugate of the forward transform of the conjugates.
    for (TComplex& bin : std::span(points, count + 1))
        bin = std::conj(bin) / static_cast<float>(count);
    SplitSpectrum(points, count, twiddles);
    ComplexFft(points, count, twiddles);
    for (TComplex& point : std::span(points, count))
        point = std::conj(point);
    return true;
}
