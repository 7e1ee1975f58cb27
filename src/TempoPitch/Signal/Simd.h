#pragma once

/// Four floats at a time, with the functions that would otherwise cost a library call for each.

#include <emmintrin.h>

#include <algorithm>
#include <cfloat>
#include <cstddef>
#include <numbers>

/// Takes the arithmetic operators, also with a single float. A comparison gives a mask for the `?:` operator.
using TQuad = float __attribute__((vector_size(16)));
using TIntQuad = int __attribute__((vector_size(16)));

/// Four complex values.
struct TComplexQuad
{
    TQuad re;
    TQuad im;

    TComplexQuad operator+(const TComplexQuad& other) const { return {re + other.re, im + other.im}; }
    TComplexQuad operator-(const TComplexQuad& other) const { return {re - other.re, im - other.im}; }
    TComplexQuad operator*(float factor) const { return {re * factor, im * factor}; }
    TComplexQuad operator*(const TComplexQuad& other) const
    {
        return {re * other.re - im * other.im, re * other.im + im * other.re};
    }
    TComplexQuad Conjugate() const { return {re, -im}; }
    TQuad Magnitude() const { return _mm_sqrt_ps(re * re + im * im); }
};

namespace simd
{
inline constexpr size_t kWidth = 4;
inline constexpr float kPi = std::numbers::pi_v<float>;

inline TQuad Splat(float value)
{
    return _mm_set1_ps(value);
}

/// Of the next four values, only the `available` ones are read; the others are 0.
inline TQuad Load(const float* values, size_t available = kWidth)
{
    if (available >= kWidth) [[likely]]
        return _mm_loadu_ps(values);
    return TQuad{available > 0 ? values[0] : 0, available > 1 ? values[1] : 0, available > 2 ? values[2] : 0, 0};
}

inline void Store(float* values, TQuad quad, size_t available = kWidth)
{
    if (available >= kWidth) [[likely]]
        return _mm_storeu_ps(values, quad);
    for (size_t lane = 0; lane < available; ++lane)
        values[lane] = quad[lane];
}

/// The same for complex values that lie as pairs.
inline TComplexQuad LoadComplex(const float* pairs, size_t available = kWidth)
{
    const TQuad low = Load(pairs, 2 * available);
    const TQuad high = available > 2 ? Load(pairs + kWidth, 2 * available - kWidth) : TQuad{};
    return {_mm_shuffle_ps(low, high, _MM_SHUFFLE(2, 0, 2, 0)), _mm_shuffle_ps(low, high, _MM_SHUFFLE(3, 1, 3, 1))};
}

inline void StoreComplex(float* pairs, const TComplexQuad& quad, size_t available = kWidth)
{
    Store(pairs, _mm_unpacklo_ps(quad.re, quad.im), 2 * available);
    if (available > 2)
        Store(pairs + kWidth, _mm_unpackhi_ps(quad.re, quad.im), 2 * available - kWidth);
}

inline float Sum(TQuad quad)
{
    return (quad[0] + quad[2]) + (quad[1] + quad[3]);
}

inline TQuad Abs(TQuad quad)
{
    return _mm_andnot_ps(Splat(-0.0f), quad);
}

/// `quad`, negated wherever `sign` has its sign bit set.
inline TQuad FlipSign(TQuad quad, TQuad sign)
{
    return _mm_xor_ps(quad, _mm_and_ps(sign, Splat(-0.0f)));
}

/// The nearest whole number, for values that fit an int.
inline TQuad Round(TQuad quad)
{
    return _mm_cvtepi32_ps(_mm_cvtps_epi32(quad));
}

/// `angle` less that many quarter turns. The turn comes in pieces whose products are exact, so no digits are lost.
inline TQuad LessQuarterTurns(TQuad angle, TQuad count)
{
    constexpr double kQuarter = std::numbers::pi / 2;
    constexpr float kHigh = 201.0f / 128;
    constexpr float kMiddle = 2029.0f / (1 << 22);
    constexpr auto kLow = static_cast<float>(kQuarter - kHigh - kMiddle);
    return angle - count * kHigh - count * kMiddle - count * kLow;
}

/// The same angle between -pi and pi.
inline TQuad WrapAngle(TQuad angle)
{
    return LessQuarterTurns(angle, Round(angle * (0.5f / kPi)) * 4.0f);
}

/// The cosine as real and the sine as imaginary part, within 4e-7 for angles up to several thousand.
inline TComplexQuad SinCos(TQuad angle)
{
    const __m128i quarters = _mm_cvtps_epi32(angle * (2 / kPi));
    const TQuad x = LessQuarterTurns(angle, _mm_cvtepi32_ps(quarters));
    const TQuad square = x * x;
    const TQuad sine = x + x * square * (-1.0f / 6 + square * (1.0f / 120 - square * (1.0f / 5040)));
    const TQuad cosine =
        1.0f + square * (-0.5f + square * (1.0f / 24 + square * (-1.0f / 720 + square * (1.0f / 40320))));

    // An odd quarter exchanges the two; bit 1 of the count, moved up to the sign, negates.
    const auto odd = (reinterpret_cast<TIntQuad>(quarters) & 1) != 0;
    const auto signOf = [](__m128i count) { return _mm_castsi128_ps(_mm_slli_epi32(count, 30)); };
    return {FlipSign(odd ? sine : cosine, signOf(_mm_add_epi32(quarters, _mm_set1_epi32(1)))),
            FlipSign(odd ? cosine : sine, signOf(quarters))};
}

/// The angle of each value, within 4e-7; 0 for 0.
inline TQuad Atan2(const TComplexQuad& value)
{
    const TQuad across = Abs(value.re);
    const TQuad up = Abs(value.im);
    const TQuad small = _mm_min_ps(across, up);
    const TQuad large = _mm_max_ps(_mm_max_ps(across, up), Splat(FLT_MIN));

    // Measured from the nearer of the axis and the diagonal, the angle is small enough for the series.
    const auto diagonal = small > large * (std::numbers::sqrt2_v<float> - 1);
    const TQuad x = (diagonal ? small - large : small) / (diagonal ? small + large : large);
    const TQuad square = x * x;
    const TQuad tail = 1.0f / 9 + square * (-1.0f / 11 + square * (1.0f / 13));
    TQuad angle = x + x * square * (-1.0f / 3 + square * (1.0f / 5 + square * (-1.0f / 7 + square * tail)));

    angle = diagonal ? angle + kPi / 4 : angle;
    angle = up > across ? kPi / 2 - angle : angle;
    angle = value.re < 0.0f ? kPi - angle : angle;
    return FlipSign(angle, value.im);
}

/// The natural logarithm; values below the smallest normal float count as that.
inline TQuad Log(TQuad value)
{
    // The exponent is taken so that what remains lies between the root of a half and the root of two.
    constexpr int kMantissaBits = 23;
    const __m128i bits = _mm_castps_si128(_mm_max_ps(value, Splat(FLT_MIN)));
    const __m128i lowest = _mm_castps_si128(Splat(std::numbers::sqrt2_v<float> / 2));
    const __m128i exponent = _mm_srai_epi32(_mm_sub_epi32(bits, lowest), kMantissaBits);
    const TQuad mantissa = _mm_castsi128_ps(_mm_sub_epi32(bits, _mm_slli_epi32(exponent, kMantissaBits)));

    const TQuad x = (mantissa - 1.0f) / (mantissa + 1.0f);
    const TQuad square = x * x;
    return _mm_cvtepi32_ps(exponent) * std::numbers::ln2_v<float> +
           x * (2.0f + square * (2.0f / 3 + square * (2.0f / 5 + square * (2.0f / 7))));
}

/// Calls `step(index, available)` for each four of `count` elements; `available` is less only for the last few.
template <typename TStep>
[[gnu::flatten]] void ForEachQuad(size_t count, TStep step)
{
    size_t index = 0;
    for (; index + kWidth <= count; index += kWidth)
        step(index, kWidth);
    if (index < count)
        step(index, count - index);
}
} // namespace simd
