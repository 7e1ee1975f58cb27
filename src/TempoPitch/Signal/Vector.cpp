/*
 * Applies arithmetic to whole float buffers, four values at a time. The element-wise functions
 * hand a small operation to Combine or FromComplex, which walk the buffers and store what it
 * returns; the conversion to shorts, the mean and the dot product do their own loading. The length
 * of the result, or of the first input where there is no result buffer, sets how much is
 * processed, and the other buffers must be long enough for that.
 */
#include "TempoPitch/Signal/Vector.h"

#include "TempoPitch/Signal/Simd.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cstdint>

namespace
{
/// result = operation(source, result)
template <typename TOperation>
void Combine(std::span<const float> source, std::span<float> result, TOperation operation)
{
    assert(source.size() >= result.size());
    simd::ForEachQuad(result.size(), [=](size_t index, size_t available) {
        float* target = result.data() + index;
        // Each four are loaded before they are stored, so source and result may be the same
        // buffer. In a short last group the missing lanes load as 0 and are not stored.
        simd::Store(target, operation(simd::Load(source.data() + index, available), simd::Load(target, available)),
                    available);
    });
}

template <typename TOperation>
void FromComplex(std::span<const float> complex, std::span<float> result, TOperation operation)
{
    assert(complex.size() >= 2 * result.size());
    simd::ForEachQuad(result.size(), [=](size_t index, size_t available) {
        simd::Store(result.data() + index, operation(simd::LoadComplex(complex.data() + 2 * index, available)),
                    available);
    });
}
} // namespace

void SigScale(std::span<const float> source, float factor, std::span<float> result)
{
    Combine(source, result, [factor](TQuad value, TQuad) { return value * factor; });
}

void SigScaleInPlace(float factor, std::span<float> values)
{
    SigScale(values, factor, values);
}

void SigAddInPlace(std::span<const float> source, std::span<float> values)
{
    Combine(source, values, [](TQuad first, TQuad second) { return first + second; });
}

void SigMulInPlace(std::span<const float> source, std::span<float> values)
{
    Combine(source, values, [](TQuad first, TQuad second) { return first * second; });
}

void SigScaleToShort(std::span<const float> source, float factor, std::span<int16_t> result)
{
    assert(source.size() >= result.size());
    simd::ForEachQuad(result.size(), [=](size_t index, size_t available) {
        const TQuad scaled = simd::Load(source.data() + index, available) * factor;
        // NaN fails the ordered comparison and so is cleared; the limits keep the conversion from wrapping.
        const TQuad limited =
            _mm_min_ps(_mm_max_ps(_mm_and_ps(scaled, _mm_cmpord_ps(scaled, scaled)), simd::Splat(-INT16_MAX)),
                       simd::Splat(INT16_MAX));
        // Halves round to even in the default rounding mode, so 2.5 becomes 2. Packing puts the
        // samples in the lower four shorts.
        const __m128i samples = _mm_packs_epi32(_mm_cvtps_epi32(limited), __m128i{});
        if (available >= simd::kWidth) [[likely]]
            return _mm_storel_epi64(reinterpret_cast<__m128i*>(result.data() + index), samples);
        // The direct store writes four shorts and would run past the end of the result, so the
        // last few go through a buffer.
        alignas(16) std::array<int16_t, 8> lanes;
        _mm_store_si128(reinterpret_cast<__m128i*>(lanes.data()), samples);
        std::copy_n(lanes.begin(), available, result.begin() + static_cast<ptrdiff_t>(index));
    });
}

float SigMean(std::span<const float> values)
{
    __m128d low{};
    __m128d high{};
    simd::ForEachQuad(values.size(), [&](size_t index, size_t available) {
        const TQuad quad = simd::Load(values.data() + index, available);
        // The lower and upper two lanes are summed apart as doubles: the values 1 to 5 give 6, 2,
        // 3 and 4, then 15 / 5 = 3.
        low += _mm_cvtps_pd(quad);
        high += _mm_cvtps_pd(_mm_movehl_ps(quad, quad));
    });
    const __m128d sum = low + high;
    return values.empty() ? 0 : static_cast<float>((sum[0] + sum[1]) / static_cast<double>(values.size()));
}

float SigDot(std::span<const float> first, std::span<const float> second)
{
    assert(second.size() >= first.size());
    const auto product = [a = first.data(), b = second.data()](size_t index, size_t available = simd::kWidth) {
        return simd::Load(a + index, available) * simd::Load(b + index, available);
    };

    // Four products are summed apart, so that the additions need not wait for each other.
    TQuad sum{};
    size_t index = 0;
    for (; index + 16 <= first.size(); index += 16)
        sum += (product(index) + product(index + 4)) + (product(index + 8) + product(index + 12));
    // With 22 values, one round of 16 leaves 6: the first pass here takes four and the second the
    // last two.
    for (; index < first.size(); index += simd::kWidth)
        sum += product(index, first.size() - index);
    return simd::Sum(sum);
}

void SigMagnitude(std::span<const float> complex, std::span<float> magnitudes)
{
    FromComplex(complex, magnitudes, [](const TComplexQuad& value) { return value.Magnitude(); });
}

void SigPhase(std::span<const float> complex, std::span<float> phases)
{
    FromComplex(complex, phases, [](const TComplexQuad& value) { return simd::Atan2(value); });
}

void SigLog10ScaledInPlace(std::span<float> values, float scale)
{
    const float factor = scale * std::numbers::log10e_v<float>;
    // Zero and negative values count as the smallest normal float, so a scale of 20 bottoms out
    // near -758.6.
    Combine(values, values, [factor](TQuad value, TQuad) { return simd::Log(value) * factor; });
}
