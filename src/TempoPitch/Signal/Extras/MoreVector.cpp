#include "TempoPitch/Signal/Extras/MoreVector.h"

#include "TempoPitch/Signal/Vector.h"

#include <algorithm>
#include <functional>
#include <vector>

namespace
{
/// result[i] = operation(sources[i]...)
template <typename TResult, typename TOperation, typename... TSources>
void Map(std::span<TResult> result, TOperation operation, TSources... sources)
{
    for (size_t index = 0; index < result.size(); ++index)
        result[index] = static_cast<TResult>(operation(sources[index]...));
}

TExtreme ExtremeAt(std::span<const float> values, std::span<const float>::iterator position)
{
    return values.empty() ? TExtreme() : TExtreme{*position, static_cast<int>(position - values.begin())};
}

float SaturateShort(float value)
{
    return std::isnan(value) ? 0 : std::clamp<float>(value, INT16_MIN, INT16_MAX);
}
} // namespace

void SigSqrtInPlace(std::span<float> values)
{
    Map(
        values, [](float value) { return std::sqrt(value); }, values);
}

void SigAbsInPlace(std::span<float> values)
{
    Map(
        values, [](float value) { return std::abs(value); }, values);
}

void SigClampInPlace(std::span<float> values, float low, float high)
{
    Map(
        values, [=](float value) { return std::min(std::max(value, low), high); }, values);
}

void SigFillOnes(std::span<float> values)
{
    std::ranges::fill(values, 1.0f);
}

void SigAddConstInPlace(float constant, std::span<float> values)
{
    Map(
        values, [constant](float value) { return value + constant; }, values);
}

void SigAddInPlace16(std::span<const int16_t> source, std::span<int16_t> values)
{
    Map(
        values, [](int a, int b) { return std::clamp(a + b, INT16_MIN, INT16_MAX); }, source, values);
}

void SigDiv(std::span<const float> divisors, std::span<const float> dividends, std::span<float> quotients)
{
    Map(quotients, std::divides(), dividends, divisors);
}

void SigDivInPlace(std::span<const float> divisors, std::span<float> values)
{
    SigDiv(divisors, values, values);
}

void SigLog10Scaled(std::span<const float> source, std::span<float> result, float scale)
{
    Map(result, std::identity(), source);
    SigLog10ScaledInPlace(result, scale);
}

void SigCos(std::span<const float> angles, std::span<float> cosines, int accuracy)
{
    if (accuracy >= 0 && accuracy <= 2)
        Map(
            cosines, [](float angle) { return std::cos(angle); }, angles);
}

void SigSin(std::span<const float> angles, std::span<float> sines)
{
    Map(
        sines, [](float angle) { return std::sin(angle); }, angles);
}

TExtreme SigMinIndex(std::span<const float> values)
{
    return ExtremeAt(values, std::ranges::min_element(values));
}

TExtreme SigMaxIndex(std::span<const float> values)
{
    return ExtremeAt(values, std::ranges::max_element(values));
}

TExtreme SigAbsMaxIndex(std::span<const float> values)
{
    const auto [lowest, highest] = SigMinMaxIndex(values);
    return std::abs(highest.value) >= std::abs(lowest.value) ? highest : lowest;
}

std::pair<TExtreme, TExtreme> SigMinMaxIndex(std::span<const float> values)
{
    return {SigMinIndex(values), SigMaxIndex(values)};
}

std::pair<float, float> SigMinMax(std::span<const float> values)
{
    return {SigMinIndex(values).value, SigMaxIndex(values).value};
}

void SigAddComplexInPlace(TConstComplexSpan source, TComplexSpan values)
{
    Map(values, std::plus(), source, values);
}

void SigMulComplexInPlace(TConstComplexSpan source, TComplexSpan values)
{
    Map(values, std::multiplies(), source, values);
}

void SigMulRealComplexInPlace(std::span<const float> source, TComplexSpan values)
{
    Map(values, std::multiplies(), source, values);
}

void SigPowerSpectrum(TConstComplexSpan source, std::span<float> powers)
{
    Map(
        powers, [](std::complex<float> value) { return std::norm(value); }, source);
}

void SigPolarToCart(std::span<const float> magnitudes, std::span<const float> phases, TComplexSpan result)
{
    Map(
        result, [](float magnitude, float phase) { return magnitude * std::polar(1.0f, phase); }, magnitudes, phases);
}

void SigFloatToDouble(std::span<const float> source, std::span<double> result)
{
    Map(result, std::identity(), source);
}

void SigDoubleToFloat(std::span<const double> source, std::span<float> result)
{
    Map(result, std::identity(), source);
}

void SigShortToFloat(std::span<const int16_t> source, std::span<float> result)
{
    Map(result, std::identity(), source);
}

void SigFloatToShort(std::span<const float> source, std::span<int16_t> result, bool nearest)
{
    Map(
        result, [nearest](float value) { return SaturateShort(nearest ? std::nearbyint(value) : value); }, source);
}

void SigCrossCorr(std::span<const float> first, std::span<const float> second, std::span<float> result, int lowestLag)
{
    int64_t lag = lowestLag;
    for (float& sum : result)
    {
        const auto from = first.subspan(std::clamp<int64_t>(-lag, 0, std::ssize(first)));
        const auto against = second.subspan(std::clamp<int64_t>(lag++, 0, std::ssize(second)));
        sum = SigDot(from.first(std::min(from.size(), against.size())), against);
    }
}

void SigMedianInPlace(std::span<float> values, int width)
{
    const int reach = std::max(width - 1, 0) / 2;
    const std::vector<float> source(values.begin(), values.end());
    const int count = static_cast<int>(values.size());
    std::vector<float> window(2 * reach + 1);
    for (int index = 0; index < count; ++index)
    {
        for (int offset = -reach; offset <= reach; ++offset)
            window[reach + offset] = source[std::clamp(index + offset, 0, count - 1)];
        std::ranges::nth_element(window, window.begin() + reach);
        values[index] = window[reach];
    }
}

// Each round of Levinson's recursion takes one more sample into the predictor.
void SigLinearPrediction(std::span<const float> samples, std::span<float> weights)
{
    std::vector<float> correlation(weights.size() + 1);
    SigCrossCorr(samples, samples, correlation, 0);
    std::ranges::fill(weights, 0.0f);

    float error = correlation[0];
    for (size_t order = 0; order < weights.size() && error > 0; ++order)
    {
        const std::vector<float> reversed(weights.rend() - order, weights.rend());
        const float reflection = (correlation[order + 1] - SigDot(reversed, std::span(correlation).subspan(1))) / error;
        Map(
            weights.first(order), [reflection](float a, float b) { return a - reflection * b; }, weights, reversed);
        weights[order] = reflection;
        error *= 1 - reflection * reflection;
    }
}

void SigLinearPredictionNeg(std::span<const float> samples, std::span<float> weights)
{
    SigLinearPrediction(samples, weights);
    SigScaleInPlace(-1, weights);
}
