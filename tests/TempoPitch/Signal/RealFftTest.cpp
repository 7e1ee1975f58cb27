/*
 * Measures the planned real transform against a slow recursive one in double precision, and
 * inverts it to recover the input. Further tests cover how lengths map to plans, which calls are
 * refused, and the plans that threads share by counting references. Spectra are interleaved real
 * and imaginary parts for bins 0 to size / 2, hence buffers of size + 2 floats.
 */
#include "TempoPitch/Signal/RealFft.h"

#include "Support/Signals.h"
#include "TempoPitch/Signal/SharedFft.h"

#include <gtest/gtest.h>

#include <complex>
#include <numbers>
#include <thread>

namespace
{
using TSpectrum = std::vector<std::complex<double>>;

// Splits the values into even and odd places, transforms each half and joins them with one
// rotation per bin. For {1, 2} the halves are 1 and 2, giving 3 and -1. The length must be a power
// of two, since an odd length above 1 would leave the last bin unset.
TSpectrum ReferenceTransform(const TSpectrum& values)
{
    const size_t half = values.size() / 2;
    if (half == 0)
        return values;

    TSpectrum parts[2];
    for (size_t index = 0; index < values.size(); ++index)
        parts[index % 2].push_back(values[index]);
    const TSpectrum even = ReferenceTransform(parts[0]);
    const TSpectrum odd = ReferenceTransform(parts[1]);

    TSpectrum result(values.size());
    for (size_t bin = 0; bin < half; ++bin)
    {
        const auto turned = odd[bin] * std::polar(1.0, -std::numbers::pi * bin / half);
        result[bin] = even[bin] + turned;
        result[bin + half] = even[bin] - turned;
    }
    return result;
}

void ExpectAccurate(int order)
{
    SCOPED_TRACE(order);
    const int size = 1 << order;
    const std::vector<float> samples = WhiteNoise(size);
    const TSpectrum expected = ReferenceTransform({samples.begin(), samples.end()});

    CRealFft fft;
    ASSERT_EQ(fft.Init(size), SigStatus::Ok);
    std::vector<float> spectrum(size + 2);
    ASSERT_EQ(fft.Forward(samples, spectrum, size), SigStatus::Ok);
    double largest = 0;
    double error = 0;
    for (int bin = 0; bin <= size / 2; ++bin)
    {
        largest = std::max(largest, std::abs(expected[bin]));
        error =
            std::max(error, std::abs(expected[bin] - std::complex<double>(spectrum[2 * bin], spectrum[2 * bin + 1])));
    }
    // The bound is relative to the largest bin, because rounding errors grow with the level of the
    // whole spectrum and small bins share them.
    EXPECT_LT(error, 1e-6 * largest);

    std::vector<float> inPlace = samples;
    inPlace.resize(size + 2);
    fft.ForwardInPlace(inPlace, size);
    EXPECT_EQ(inPlace, spectrum);

    // A real signal has no imaginary part at bins 0 and size / 2. The inverse has to ignore what
    // stands there, or the result would differ from the in-place one, which did not get the fives.
    spectrum[1] = spectrum[size + 1] = 5;
    std::vector<float> restored(size);
    fft.Inverse(spectrum, restored, size);
    fft.InverseInPlace(inPlace, size);
    for (int index = 0; index < size; ++index)
    {
        ASSERT_NEAR(restored[index], samples[index], 2e-6) << index;
        ASSERT_EQ(inPlace[index], restored[index]) << index;
    }
}

TEST(RealFft, AgreesWithADoublePrecisionTransformAndInvertsIt)
{
    for (int order = 0; order <= 12; ++order)
        ExpectAccurate(order);
}

TEST(RealFftSlow, StaysAccurateForLongTransforms)
{
    for (int order = 13; order <= 16; ++order)
        ExpectAccurate(order);
}

TEST(RealFft, TransformsOnlyWhatItWasPlannedFor)
{
    // The order is the base-two logarithm rounded to the nearest whole number. The limit between
    // 512 and 1024 is 512 * sqrt(2) = 724.08, so 724 goes down and 725 up.
    for (const auto& [length, order] : {std::pair(1, 0), {2, 1}, {3, 2}, {724, 9}, {725, 10}, {3000, 12}, {65536, 16}})
        EXPECT_EQ(FftOrderOfLength(length), order) << length;

    CRealFft fft;
    std::vector<float> buffer(1026, 1);
    EXPECT_EQ(fft.Status(), SigStatus::NoMemory);
    fft.Free();
    EXPECT_EQ(fft.Status(), SigStatus::NoState);
    EXPECT_EQ(fft.ForwardInPlace(buffer, 0), SigStatus::NoState);

    fft.Init(1000);
    // The plan for 1000 transforms 1024 samples, but callers must still pass the 1000 they planned
    // with. The buffer has to hold the full 1026 floats.
    EXPECT_EQ(fft.ForwardInPlace(buffer, 1024), SigStatus::BadSize);
    EXPECT_EQ(fft.ForwardInPlace(std::span(buffer).first(1025), 1000), SigStatus::BadSize);
    EXPECT_EQ(fft.ForwardInPlace(buffer, 1000), SigStatus::Ok);
    // Bin 0 is the sum of the ones, and 1024 of them are read, not 1000.
    EXPECT_EQ(buffer[0], 1024);
}

TEST(SharedFft, GivesEveryThreadTheSameResultAndCountsReferences)
{
    const auto transformed = [] {
        std::vector<float> data = WhiteNoise(1026);
        FftForwardN(data, 1024);
        return data;
    };
    // Drops all references at once, so the expected result is made without shared plans.
    ReleaseSharedFft(true);
    const std::vector<float> expected = transformed();
    // Guards against a transform that silently does nothing, which would make the comparisons
    // below pass.
    EXPECT_NE(expected, WhiteNoise(1026));

    InitSharedFft();
    InitSharedFft();
    {
        // The threads join at the end of this block, so no transform is running when the
        // references are released.
        std::vector<std::jthread> threads;
        for (int thread = 0; thread < 4; ++thread)
            threads.emplace_back([&] {
                for (int round = 0; round < 100; ++round)
                    EXPECT_EQ(transformed(), expected);
            });
    }
    EXPECT_EQ(ReleaseSharedFft(false), 1);
    EXPECT_EQ(ReleaseSharedFft(false), 0);
    // A release too many leaves the count at 0.
    EXPECT_EQ(ReleaseSharedFft(false), 0);
    EXPECT_FALSE(IsSharedFftReady());

    // Other tests rely on the plans for their speed.
    InitSharedFft();
    EXPECT_TRUE(IsSharedFftReady());
}
} // namespace
