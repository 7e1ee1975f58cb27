#include "TempoPitch/Signal/RealFft.h"

#include "Base/Buffer.h"
#include "TempoPitch/Signal/Simd.h"

#include <array>
#include <bit>
#include <cmath>
#include <complex>
#include <new>

// N real samples are transformed as N/2 complex ones, even samples real and odd ones imaginary, whose spectrum is then
// taken apart. The complex transform is Stockham's, radix 4, which ends in natural order by going back and forth
// between two buffers. Its first pass leaves four interleaved transforms, one in each lane, so no later pass mixes
// lanes.

namespace
{
using TComplex = std::complex<double>;
using TFour = std::array<TComplexQuad, 4>;

/// Shorter transforms do not fill the lanes.
constexpr int kMinVectorSize = 32;

/// Successive powers of a root of unity; in double precision the recurrence stays exact enough for floats.
class CRotation
{
public:
    CRotation(int turns, int steps) : m_step(std::polar(1.0, -2 * std::numbers::pi * turns / steps)) {}

    TComplex Next() { return std::exchange(m_value, m_value * m_step); }

    TComplexQuad NextQuad()
    {
        TComplexQuad quad{};
        for (size_t lane = 0; lane < simd::kWidth; ++lane)
        {
            const TComplex value = Next();
            quad.re[lane] = static_cast<float>(value.real());
            quad.im[lane] = static_cast<float>(value.imag());
        }
        return quad;
    }

private:
    TComplex m_step;
    TComplex m_value = 1;
};

TFour Butterfly(const TComplexQuad& a, const TComplexQuad& b, const TComplexQuad& c, const TComplexQuad& d)
{
    const TComplexQuad evenSum = a + c;
    const TComplexQuad evenDifference = a - c;
    const TComplexQuad oddSum = b + d;
    const TComplexQuad oddTurned{b.im - d.im, d.re - b.re};
    return {evenSum + oddSum, evenDifference + oddTurned, evenSum - oddSum, evenDifference - oddTurned};
}

void Transpose(TQuad& a, TQuad& b, TQuad& c, TQuad& d)
{
    _MM_TRANSPOSE4_PS(a, b, c, d);
}

TComplexQuad Reversed(const TComplexQuad& quad)
{
    constexpr int kBackwards = _MM_SHUFFLE(0, 1, 2, 3);
    return {_mm_shuffle_ps(quad.re, quad.re, kBackwards), _mm_shuffle_ps(quad.im, quad.im, kBackwards)};
}

/// The first lane of `upper` and then the last three of `lower`, going down.
TComplexQuad Descending(const TComplexQuad& upper, const TComplexQuad& lower)
{
    const auto pick = [](TQuad high, TQuad low) {
        return _mm_move_ss(_mm_shuffle_ps(low, low, _MM_SHUFFLE(1, 2, 3, 0)), high);
    };
    return {pick(upper.re, lower.re), pick(upper.im, lower.im)};
}

void ForwardDirectly(const float* samples, float* spectrum, int size)
{
    std::array<float, kMinVectorSize> result{};
    for (int bin = 0; bin <= size / 2; ++bin)
    {
        CRotation rotation(bin, size);
        TComplex sum;
        for (int index = 0; index < size; ++index)
            sum += rotation.Next() * static_cast<double>(samples[index]);
        result[2 * bin] = static_cast<float>(sum.real());
        result[2 * bin + 1] = bin == 0 || 2 * bin == size ? 0 : static_cast<float>(sum.imag());
    }
    std::copy_n(result.begin(), size + 2, spectrum);
}

void InverseDirectly(const float* spectrum, float* samples, int size)
{
    std::array<float, kMinVectorSize> result{};
    for (int index = 0; index < size; ++index)
    {
        CRotation rotation(-index, size);
        double sum = 0;
        for (int bin = 0; bin <= size / 2; ++bin)
        {
            const bool real = bin == 0 || 2 * bin == size;
            const TComplex value(spectrum[2 * bin], real ? 0 : spectrum[2 * bin + 1]);
            sum += (real ? 1 : 2) * (value * rotation.Next()).real();
        }
        result[index] = static_cast<float>(sum / size);
    }
    std::copy_n(result.begin(), size, samples);
}
} // namespace

class CRealFft::CPlan
{
public:
    explicit CPlan(int size) : m_size(size), m_quads(size / 8) {}

    int Size() const { return m_size; }
    bool Prepare();
    void Forward(const float* samples, float* spectrum);
    void Inverse(const float* spectrum, float* samples);

private:
    const TComplexQuad* TransformComplex(const float* pairs);
    void FirstPass(const float* pairs, TComplexQuad* output) const;
    void Pass(const TComplexQuad* input, TComplexQuad* output, int stride) const;
    void LastPass(TComplexQuad* data, int stride) const;

    int m_size;
    int m_quads; ///< Of the complex transform.
    CBuffer<float> m_memory;
    std::array<TComplexQuad*, 2> m_work{};
    TComplexQuad* m_firstTwiddles = nullptr; ///< Three for each butterfly of the first pass.
    TComplexQuad* m_splitTwiddles = nullptr; ///< The roots of the real transform, up to a quarter turn.
    float* m_roots = nullptr;                ///< The roots of a lane's transform, as pairs.
};

bool CRealFft::CPlan::Prepare()
{
    if (m_size < kMinVectorSize)
        return true;

    // One block holds the two work buffers, the three tables and a spare quad for aligning them.
    const int part = m_quads + 1;
    const int tables = 3 * m_quads / 4 + m_quads / 2 + m_quads / 4;
    const int64_t quadCount = 2 * part + tables + 1;
    if (!m_memory.Allocate(quadCount * 2 * simd::kWidth, MemoryKind::Scratch))
        return false;

    void* start = m_memory.data();
    size_t space = m_memory.size() * sizeof(float);
    m_work[0] = static_cast<TComplexQuad*>(std::align(alignof(TComplexQuad), sizeof(TComplexQuad), start, space));
    m_work[1] = m_work[0] + part;
    m_firstTwiddles = m_work[1] + part;
    m_splitTwiddles = m_firstTwiddles + 3 * m_quads / 4;
    m_roots = reinterpret_cast<float*>(m_splitTwiddles + m_quads / 2);

    std::array<CRotation, 3> first{{{1, m_size / 2}, {2, m_size / 2}, {3, m_size / 2}}};
    for (int index = 0; index < 3 * m_quads / 4; ++index)
        m_firstTwiddles[index] = first[index % 3].NextQuad();
    std::generate_n(m_splitTwiddles, m_quads / 2,
                    [split = CRotation(1, m_size)]() mutable { return split.NextQuad(); });
    CRotation roots(1, m_quads);
    for (int index = 0; index < m_quads; index += simd::kWidth)
        simd::StoreComplex(m_roots + 2 * index, roots.NextQuad());
    return true;
}

[[gnu::flatten]] void CRealFft::CPlan::FirstPass(const float* pairs, TComplexQuad* output) const
{
    const int quarter = m_size / 4;
    const TComplexQuad* twiddles = m_firstTwiddles;
    for (const float* end = pairs + quarter; pairs < end; pairs += 2 * simd::kWidth, twiddles += 3, output += 4)
    {
        auto [a, b, c, d] = Butterfly(simd::LoadComplex(pairs), simd::LoadComplex(pairs + quarter),
                                      simd::LoadComplex(pairs + 2 * quarter), simd::LoadComplex(pairs + 3 * quarter));
        b = b * twiddles[0];
        c = c * twiddles[1];
        d = d * twiddles[2];
        Transpose(a.re, b.re, c.re, d.re);
        Transpose(a.im, b.im, c.im, d.im);
        output[0] = a;
        output[1] = b;
        output[2] = c;
        output[3] = d;
    }
}

[[gnu::flatten]] void CRealFft::CPlan::Pass(const TComplexQuad* input, TComplexQuad* output, int stride) const
{
    const int quarter = m_quads / 4;
    const auto root = [roots = m_roots](int index) {
        return TComplexQuad{simd::Splat(roots[2 * index]), simd::Splat(roots[2 * index + 1])};
    };
    for (int group = 0; group < quarter; group += stride, output += 3 * stride)
    {
        const TComplexQuad first = root(group);
        const TComplexQuad second = root(2 * group);
        const TComplexQuad third = root(3 * group);
        for (const TComplexQuad* end = input + stride; input < end; ++input, ++output)
        {
            const auto [a, b, c, d] = Butterfly(input[0], input[quarter], input[2 * quarter], input[3 * quarter]);
            output[0] = a;
            output[stride] = b * first;
            output[2 * stride] = c * second;
            output[3 * stride] = d * third;
        }
    }
}

/// Radix 4 or 2, whichever is left. It needs no twiddles and works in place.
[[gnu::flatten]] void CRealFft::CPlan::LastPass(TComplexQuad* data, int stride) const
{
    const bool radixTwo = 2 * stride == m_quads;
    for (const TComplexQuad* end = data + stride; data < end; ++data)
    {
        if (radixTwo)
        {
            const TComplexQuad difference = data[0] - data[stride];
            data[0] = data[0] + data[stride];
            data[stride] = difference;
            continue;
        }
        const auto [a, b, c, d] = Butterfly(data[0], data[stride], data[2 * stride], data[3 * stride]);
        data[0] = a;
        data[stride] = b;
        data[2 * stride] = c;
        data[3 * stride] = d;
    }
}

/// `pairs` may lie in the second work buffer.
const TComplexQuad* CRealFft::CPlan::TransformComplex(const float* pairs)
{
    auto [data, spare] = m_work;
    FirstPass(pairs, data);
    int stride = 1;
    for (; 4 * stride < m_quads; stride *= 4)
    {
        Pass(data, spare, stride);
        std::swap(data, spare);
    }
    LastPass(data, stride);

    // The spectrum is periodic, and the real transform reads it downward from its end.
    data[m_quads] = data[0];
    return data;
}

[[gnu::flatten]] void CRealFft::CPlan::Forward(const float* samples, float* spectrum)
{
    if (m_size < kMinVectorSize)
        return ForwardDirectly(samples, spectrum, m_size);

    const int quads = m_quads;
    const TComplexQuad* packed = TransformComplex(samples);
    const TComplexQuad* twiddles = m_splitTwiddles;
    float* top = spectrum + m_size - 6;
    for (int index = 0; index < quads / 2; ++index)
    {
        const TComplexQuad low = packed[index] * 0.5f;
        const TComplexQuad high = Descending(packed[quads - index], packed[quads - index - 1]) * 0.5f;
        const TComplexQuad even{low.re + high.re, low.im - high.im};
        const TComplexQuad odd = TComplexQuad{low.im + high.im, high.re - low.re} * twiddles[index];
        simd::StoreComplex(spectrum + 8 * index, even + odd);
        simd::StoreComplex(top - 8 * index, Reversed({even.re - odd.re, odd.im - even.im}));
    }
    spectrum[m_size / 2] = packed[quads / 2].re[0];
    spectrum[m_size / 2 + 1] = -packed[quads / 2].im[0];
}

// The inverse transform of values is the conjugate of the forward transform of their conjugates.
[[gnu::flatten]] void CRealFft::CPlan::Inverse(const float* spectrum, float* samples)
{
    if (m_size < kMinVectorSize)
        return InverseDirectly(spectrum, samples, m_size);

    const int size = m_size;
    const TComplexQuad* twiddles = m_splitTwiddles;
    float* conjugates = reinterpret_cast<float*>(m_work[1]);
    for (int offset = 0; offset < size / 2; offset += 8)
    {
        const TComplexQuad low = simd::LoadComplex(spectrum + offset);
        const TComplexQuad high = Reversed(simd::LoadComplex(spectrum + size - 6 - offset));
        const TComplexQuad even{low.re + high.re, high.im - low.im};
        const TComplexQuad odd = TComplexQuad{low.im + high.im, low.re - high.re} * *twiddles++;
        simd::StoreComplex(conjugates + offset, even - odd);
        simd::StoreComplex(conjugates + size - 6 - offset, Reversed((even + odd).Conjugate()));
    }
    conjugates[0] = spectrum[0] + spectrum[size];
    conjugates[1] = spectrum[size] - spectrum[0];
    conjugates[size / 2] = 2 * spectrum[size / 2];
    conjugates[size / 2 + 1] = 2 * spectrum[size / 2 + 1];

    const float scale = 1.0f / static_cast<float>(size);
    const TComplexQuad* result = TransformComplex(conjugates);
    for (int offset = 0; offset < size; offset += 8, ++result)
        simd::StoreComplex(samples + offset, {result->re * scale, result->im * -scale});
}

int FftOrderOfLength(int length)
{
    // The order steps up where the square of the length passes an odd power of two.
    const auto value = static_cast<uint64_t>(std::max(length, 1));
    return static_cast<int>(std::bit_width(value * value)) / 2;
}

CRealFft::CRealFft() = default;
CRealFft::~CRealFft() = default;

SigStatus CRealFft::Init(int length)
{
    if (length < 1)
        return m_status;

    m_length = length;
    const int order = FftOrderOfLength(length);
    if (order > kMaxOrder)
    {
        m_plan.reset();
        return m_status = SigStatus::BadSize;
    }
    if (!m_plan || m_plan->Size() != 1 << order)
    {
        m_plan.reset(new (std::nothrow) CPlan(1 << order));
        if (m_plan && !m_plan->Prepare())
            m_plan.reset();
    }
    return m_status = m_plan ? SigStatus::Ok : SigStatus::NoMemory;
}

void CRealFft::Free()
{
    m_status = m_plan ? SigStatus::Ok : SigStatus::NoState;
    m_plan.reset();
}

SigStatus CRealFft::Check(size_t samples, size_t spectrum, int length) const
{
    if (!m_plan)
        return SigStatus::NoState;
    const auto size = static_cast<size_t>(m_plan->Size());
    return length == m_length && samples >= size && spectrum >= size + 2 ? SigStatus::Ok : SigStatus::BadSize;
}

SigStatus CRealFft::Forward(std::span<const float> samples, std::span<float> spectrum, int length)
{
    const SigStatus status = Check(samples.size(), spectrum.size(), length);
    if (status == SigStatus::Ok)
        m_plan->Forward(samples.data(), spectrum.data());
    return status;
}

SigStatus CRealFft::Inverse(std::span<const float> spectrum, std::span<float> samples, int length)
{
    const SigStatus status = Check(samples.size(), spectrum.size(), length);
    if (status == SigStatus::Ok)
        m_plan->Inverse(spectrum.data(), samples.data());
    return status;
}
