/*
 * Finds the shift that best aligns two windows by correlating them through the FFT.
 * `CorrelateStereo` saves the windows if a similarity is wanted, has `CorrelateCircularly` replace
 * them with spectra and then the correlation, and searches that for its best peak. The saved
 * copies are then compared at the lag found. Failures give lag 0 as well, so a caller can't tell
 * them from a true 0.
 */
#include "TempoPitch/Signal/Correlation.h"

#include "Base/Buffer.h"
#include "TempoPitch/Signal/SharedFft.h"
#include "TempoPitch/Signal/Simd.h"

#include <bit>
#include <cmath>

namespace
{
/// The local maximum that is highest when weighted down by its distance from lag 0.
int FindBestLag(std::span<const float> correlation, int reach)
{
    const int size = static_cast<int>(correlation.size());
    // Lag 0 is the answer to beat and needn't be a local maximum itself.
    float best = correlation[0];
    int bestLag = 0;
    const auto consider = [&](int lag) {
        const int index = lag < 0 ? lag + size : lag;
        const float value = correlation[index];
        // Negative lags lie at the end of the circular result. With a size of 1024, lag -256 is
        // read at index 768 and weighted by 0.75.
        const float weighted = value * static_cast<float>(size - std::abs(lag)) / static_cast<float>(size);
        // Strict on the left but not on the right, so a plateau counts once, at its first value.
        if (weighted > best && correlation[index - 1] < value && correlation[index + 1] <= value)
        {
            best = weighted;
            bestLag = lag;
        }
    };
    for (int lag = 1; lag < reach; ++lag)
        consider(lag);
    // Ends at -2, because the right neighbour of lag -1 would be index `size`, one past the end.
    for (int lag = -reach; lag < -1; ++lag)
        consider(lag);
    return bestLag;
}

/// Compares the length of the sum of the aligned windows with the sum of their lengths.
double Dissimilarity(std::span<const float> first, std::span<const float> second, int lag)
{
    double firstEnergy = 0;
    double secondEnergy = 0;
    double sumEnergy = 0;
    for (int index = 0; index + std::abs(lag) < std::ssize(first); ++index)
    {
        const double x = first[index + std::max(lag, 0)];
        const double y = second[index + std::max(-lag, 0)];
        firstEnergy += x * x;
        secondEnergy += y * y;
        sumEnergy += (x + y) * (x + y);
    }
    // Equal windows of energy E give 2 * 2√E / √(4E) - 2 = 0. Unrelated ones of equal energy have
    // a sum of energy 2E and give about 0.83.
    return sumEnergy > 0 ? 2 * (std::sqrt(firstEnergy) + std::sqrt(secondEnergy)) / std::sqrt(sumEnergy) - 2 : 0;
}
} // namespace

bool CorrelateCircularly(std::span<float> first, std::span<float> second, int size)
{
    if (size < 1 || !std::has_single_bit(static_cast<unsigned>(size)) || FftForwardN(first, size) != SigStatus::Ok ||
        FftForwardN(second, size) != SigStatus::Ok)
        return false;

    // A real transform of `size` values has size / 2 + 1 complex bins, hence the two extra floats
    // in each window. `first` is left holding its spectrum.
    simd::ForEachQuad(size / 2 + 1, [=](size_t bin, size_t available) {
        const TComplexQuad product = simd::LoadComplex(first.data() + 2 * bin, available) *
                                     simd::LoadComplex(second.data() + 2 * bin, available).Conjugate();
        simd::StoreComplex(second.data() + 2 * bin, product, available);
    });
    return FftInverseN(second, size) == SigStatus::Ok;
}

int CorrelateStereo(std::span<float> first, std::span<float> second, const TCorrelation& correlation,
                    double* similarity)
{
    const auto [size, count, lagScale] = correlation;
    if (!correlation.IsValid() || std::min(std::ssize(first), std::ssize(second)) < count)
        return 0;

    CBuffer<float> copies;
    if (similarity)
    {
        // Copied before the transforms overwrite both windows: `first` in the front half, `second`
        // in the back half.
        if (!copies.Allocate(2 * int64_t{count}, MemoryKind::Scratch))
            return 0;
        std::copy_n(second.begin(), count, std::copy_n(first.begin(), count, copies.begin()));
    }
    if (!CorrelateCircularly(first, second, size))
        return 0;

    const double scaled = FindBestLag(second.first(size), count / 2) / lagScale;
    // The cast truncates toward zero: lag 7 with a scale of 2 gives 3. The clamp keeps a tiny
    // scale from overflowing the cast, and leaves room for adding an index to the lag in
    // `Dissimilarity`.
    const auto lag = static_cast<int>(std::clamp<double>(scaled, -INT_MAX / 2, INT_MAX / 2));
    if (similarity)
        *similarity = Dissimilarity(std::span(copies).first(count), std::span(copies).last(count), lag);
    return lag;
}
