#pragma once

/// Array arithmetic that the engine does not need, with the conventions of Vector.h.

#include <complex>
#include <cstdint>
#include <span>

using TComplexSpan = std::span<std::complex<float>>;
using TConstComplexSpan = std::span<const std::complex<float>>;

void SigSqrtInPlace(std::span<float> values);
void SigAbsInPlace(std::span<float> values);
void SigClampInPlace(std::span<float> values, float low, float high);
void SigFillOnes(std::span<float> values);
void SigAddConstInPlace(float constant, std::span<float> values);
/// Saturates.
void SigAddInPlace16(std::span<const int16_t> source, std::span<int16_t> values);
void SigDiv(std::span<const float> divisors, std::span<const float> dividends, std::span<float> quotients);
void SigDivInPlace(std::span<const float> divisors, std::span<float> values);
void SigLog10Scaled(std::span<const float> source, std::span<float> result, float scale);
/// Every accuracy from 0 to 2 gets the best; any other does nothing.
void SigCos(std::span<const float> angles, std::span<float> cosines, int accuracy);
void SigSin(std::span<const float> angles, std::span<float> sines);

/// The first of the values that are equally extreme; 0 at index -1 when there are none.
struct TExtreme
{
    float value = 0;
    int index = -1;
};
TExtreme SigMinIndex(std::span<const float> values);
TExtreme SigMaxIndex(std::span<const float> values);
/// The value farthest from 0, with its sign; the maximum wins a tie.
TExtreme SigAbsMaxIndex(std::span<const float> values);
std::pair<TExtreme, TExtreme> SigMinMaxIndex(std::span<const float> values);
std::pair<float, float> SigMinMax(std::span<const float> values);

void SigAddComplexInPlace(TConstComplexSpan source, TComplexSpan values);
void SigMulComplexInPlace(TConstComplexSpan source, TComplexSpan values);
void SigMulRealComplexInPlace(std::span<const float> source, TComplexSpan values);
void SigPowerSpectrum(TConstComplexSpan source, std::span<float> powers);
void SigPolarToCart(std::span<const float> magnitudes, std::span<const float> phases, TComplexSpan result);

void SigFloatToDouble(std::span<const float> source, std::span<double> result);
void SigDoubleToFloat(std::span<const double> source, std::span<float> result);
// Neither scales. The second saturates, and rounds to the nearest or toward zero.
void SigShortToFloat(std::span<const int16_t> source, std::span<float> result);
void SigFloatToShort(std::span<const float> source, std::span<int16_t> result, bool nearest);

/// result[n] is the sum of first[i] times second[i + n + lowestLag].
void SigCrossCorr(std::span<const float> first, std::span<const float> second, std::span<float> result, int lowestLag);

/// Replaces each value by the median of the `width` around it, the ends being repeated. An even width loses one.
void SigMedianInPlace(std::span<float> values, int width);

/// The weights that best predict a sample from those before it, the nearest first; all 0 for silence.
void SigLinearPrediction(std::span<const float> samples, std::span<float> weights);
/// The same negated: the taps, after the leading 1, of the filter that leaves the prediction error.
void SigLinearPredictionNeg(std::span<const float> samples, std::span<float> weights);
