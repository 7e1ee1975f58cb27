/*
 * Works element by element over spans: the plain arithmetic hands an operation to Map, which takes
 * its count from the result, so the inputs must be at least that long. Map reads an element before
 * it writes the same index, which lets one span serve as both input and result; the in-place
 * routines rely on that. Correlation, median and linear prediction look at other indexes too, so
 * they use a separate result or a copy. SigLinearPrediction starts from the lags that SigCrossCorr
 * computes. No state is kept between calls.
 */
#include "TempoPitch/Signal/Extras/MoreVector.h"

#include "TempoPitch/Signal/Vector.h"

#include <algorithm>
#include <functional>
#include <vector>

namespace
{
/// result[i] = operation(source[i])
template <typename TResult, typename TSource, typename TOperation>
void Map(std::span<TResult> result, const TSource& source, TOperation operation)
{
    for (size_t index = 0; index < result.size(); ++index)
        result[index] = static_cast<TResult>(operation(source[index]));
}

/// result[i] = operation(first[i], second[i])
template <typename TResult, typename TFirst, typename TSecond, typename TOperation>
void Map(std::span<TResult> result, const TFirst& first, const TSecond& second, TOperation operation)
{
    for (size_t index = 0; index < result.size(); ++index)
        result[index] = static_cast<TResult>(operation(first[index], second[index]));
}

TExtreme ExtremeAt(std::span<const float> values, std::span<const float>::iterator position)
{
    // For an empty span the position is the end iterator, which must not be dereferenced; the
    // default of 0 at index -1 stands in.
    return values.empty() ? TExtreme() : TExtreme{*position, static_cast<int>(position - values.begin())};
}

float SaturateShort(float value)
{
    // Converting NaN or a float out of range to int16_t is undefined, so both are dealt with ahead
    // of the cast in Map: 40,000 becomes 32,767.
    return std::isnan(value) ? 0 : std::clamp<float>(value, INT16_MIN, INT16_MAX);
}
} // namespace

void SigSqrtInPlace(std::span<float> values)
{
    Map(values, values, [](float value) { return std::sqrt(value); });
}

void SigAbsInPlace(std::span<float> values)
{
    Map(values, values, [](float value) { return std::abs(value); });
}

void SigClampInPlace(std::span<float> values, float low, float high)
{
    // When `low` exceeds `high` the result is `high`, a case that std::clamp leaves undefined. NaN
    // passes through, because comparisons with it are false.
    Map(values, values, [=](float value) { return std::min(std::max(value, low), high); });
}

void SigFillOnes(std::span<float> values)
{
    std::ranges::fill(values, 1.0f);
}

void SigAddConstInPlace(float constant, std::span<float> values)
{
    Map(values, values, [constant](float value) { return value + constant; });
}

void SigAddInPlace16(std::span<const int16_t> source, std::span<int16_t> values)
{
    // The int parameters widen both samples before the sum, so 30,000 + 10,000 reaches the clamp
    // as 40,000 and is stored as 32,767 instead of wrapping.
    Map(values, source, values, [](int a, int b) { return std::clamp(a + b, INT16_MIN, INT16_MAX); });
}

void SigDiv(std::span<const float> divisors, std::span<const float> dividends, std::span<float> quotients)
{
    // The operands change places here: the signature has the divisors first, std::divides the
    // dividend.
    Map(quotients, dividends, divisors, std::divides());
}

void SigDivInPlace(std::span<const float> divisors, std::span<float> values)
{
    SigDiv(divisors, values, values);
}

void SigLog10Scaled(std::span<const float> source, std::span<float> result, float scale)
{
    // The logarithm works in place, so the values are copied over first and `source` keeps its
    // own.
    Map(result, source, std::identity());
    SigLog10ScaledInPlace(result, scale);
}

void SigCos(std::span<const float> angles, std::span<float> cosines, int accuracy)
{
    if (accuracy >= 0 && accuracy <= 2)
        Map(cosines, angles, [](float angle) { return std::cos(angle); });
}

void SigSin(std::span<const float> angles, std::span<float> sines)
{
    Map(sines, angles, [](float angle) { return std::sin(angle); });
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
    // The largest magnitude is at one of the two extremes: of -5 and 2, the 2 loses and -5 is
    // returned with its index.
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
    Map(values, source, values, std::plus());
}

void SigMulComplexInPlace(TConstComplexSpan source, TComplexSpan values)
{
    Map(values, source, values, std::multiplies());
}

void SigMulRealComplexInPlace(std::span<const float> source, TComplexSpan values)
{
    Map(values, source, values, std::multiplies());
}

void SigPowerSpectrum(TConstComplexSpan source, std::span<float> powers)
{
    Map(powers, source, [](std::complex<float> value) { return std::norm(value); });
}

void SigPolarToCart(std::span<const float> magnitudes, std::span<const float> phases, TComplexSpan result)
{
    // std::polar is undefined for a negative magnitude, so it only makes the unit vector; a
    // negative magnitude then turns that by half a circle.
    Map(result, magnitudes, phases, [](float magnitude, float phase) { return magnitude * std::polar(1.0f, phase); });
}

void SigFloatToDouble(std::span<const float> source, std::span<double> result)
{
    Map(result, source, std::identity());
}

void SigDoubleToFloat(std::span<const double> source, std::span<float> result)
{
    Map(result, source, std::identity());
}

void SigShortToFloat(std::span<const int16_t> source, std::span<float> result)
{
    Map(result, source, std::identity());
}

void SigFloatToShort(std::span<const float> source, std::span<int16_t> result, bool nearest)
{
    // By default nearbyint sends halves to the even neighbour, so 2.5 gives 2 and 3.5 gives 4.
    // Without it the cast in Map drops the fraction, and -2.7 gives -2.
    Map(result, source, [nearest](float value) { return SaturateShort(nearest ? std::nearbyint(value) : value); });
}

void SigCrossCorr(std::span<const float> first, std::span<const float> second, std::span<float> result, int lowestLag)
{
    // In 64 bits even the lowest int can be negated, and counting up cannot overflow.
    int64_t lag = lowestLag;
    for (float& sum : result)
    {
        // A negative lag skips the start of `first`, a positive one that of `second`: at lag 1,
        // first[0] meets second[1]. The clamps turn a lag beyond the data into an empty overlap.
        // The next statement advances `lag`, so this one must come before it.
        const auto from = first.subspan(std::clamp<int64_t>(-lag, 0, std::ssize(first)));
        const auto against = second.subspan(std::clamp<int64_t>(lag++, 0, std::ssize(second)));
        sum = SigDot(from.first(std::min(from.size(), against.size())), against);
    }
}

void SigMedianInPlace(std::span<float> values, int width)
{
    // A width of 5 reaches 2 to either side and a width of 4 only 1. Widths of 1 and below reach
    // 0, which leaves the values as they are.
    const int reach = std::max(width - 1, 0) / 2;
    // Later windows still need the unfiltered neighbours, which the loop overwrites in `values`.
    const std::vector<float> source(values.begin(), values.end());
    const int count = static_cast<int>(values.size());
    std::vector<float> window(2 * reach + 1);
    for (int index = 0; index < count; ++index)
    {
        for (int offset = -reach; offset <= reach; ++offset)
            window[reach + offset] = source[std::clamp(index + offset, 0, count - 1)];
        // A full sort isn't needed: this puts only the middle element in its sorted place. It
        // reorders the window, which is therefore refilled for each index.
        std::ranges::nth_element(window, window.begin() + reach);
        values[index] = window[reach];
    }
}

// Each round of Levinson's recursion takes one more sample into the predictor.
void SigLinearPrediction(std::span<const float> samples, std::span<float> weights)
{
    // Predicting from n earlier samples takes the lags 0 to n, hence one entry more than there are
    // weights.
    std::vector<float> correlation(weights.size() + 1);
    SigCrossCorr(samples, samples, correlation, 0);
    std::ranges::fill(weights, 0.0f);

    float error = correlation[0];
    // `error` is the energy that the prediction still leaves. Once it is 0, as for silence,
    // dividing by it must not happen, and the remaining weights stay 0.
    for (size_t order = 0; order < weights.size() && error > 0; ++order)
    {
        // Holds the first `order` weights back to front. It has to be a copy, as the update below
        // overwrites those weights while reading them in the opposite order.
        const std::vector<float> reversed(weights.rend() - order, weights.rend());
        // With correlations 4, 2, 1 the first round gives 2 / 4 = 0.5 and leaves an error of 4 *
        // 0.75 = 3. The second gives (1 - 0.5 * 2) / 3 = 0, so the second weight adds nothing.
        const float reflection = (correlation[order + 1] - SigDot(reversed, std::span(correlation).subspan(1))) / error;
        Map(weights.first(order), weights, reversed, [reflection](float a, float b) { return a - reflection * b; });
        weights[order] = reflection;
        error *= 1 - reflection * reflection;
    }
}

void SigLinearPredictionNeg(std::span<const float> samples, std::span<float> weights)
{
    SigLinearPrediction(samples, weights);
    SigScaleInPlace(-1, weights);
}
