#include "Signals.h"
#include "TempoPitch/Signal/Extras/FirFilter.h"
#include "TempoPitch/Signal/Extras/IirFilter.h"
#include "TempoPitch/Signal/Extras/MoreUtilities.h"
#include "TempoPitch/Signal/Extras/MoreVector.h"
#include "TempoPitch/Signal/Extras/Transforms.h"

#include <gtest/gtest.h>

namespace
{
using TSamples = std::vector<float>;

TSamples Sine(double frequency, int count)
{
    TSamples samples(count);
    for (int index = 0; index < count; ++index)
        samples[index] = static_cast<float>(SineAt(frequency, index));
    return samples;
}

TEST(FirFilterBank, NewTapsTakeOverThePastSamples)
{
    CFirFilterBank bank;
    bank.Init(TSamples{1, 0, 0}, {}, 2);
    TSamples samples{1, 2, 3, 4};
    bank.FilterInPlace(samples, 0, false);
    EXPECT_EQ(samples, (TSamples{1, 2, 3, 4}));

    bank.PrepareTaps(TSamples{0, 0, 1, 0});
    bank.Filter(TSamples{5, 6, 7, 8}, samples, 0, true);
    EXPECT_EQ(samples, (TSamples{3, 4, 5, 6}));
    EXPECT_EQ(bank.FilterInPlace(samples, 2, true), SigStatus::NoState);
}

TEST(IirFilter, ButterworthFiltersAreThreeDecibelsDownAtTheirFrequency)
{
    const auto gain = [](CIirFilter& filter, double frequency) {
        TSamples samples = Sine(frequency, 2000);
        filter.ResetDelay();
        filter.FilterInPlace(samples);
        return std::abs(SigAbsMaxIndex(std::span(samples).last(1000)).value);
    };
    TSamples taps(12);
    CIirDirectFilter direct;
    MakeButterworthLowpassTaps(0.101f, 5, taps);
    direct.Init(5, taps);
    EXPECT_NEAR(gain(direct, 0.011), 1, 0.002);
    EXPECT_NEAR(gain(direct, 0.101), std::sqrt(0.5), 0.002);
    EXPECT_LT(gain(direct, 0.301), 0.001);

    CIirBiquadFilter biquads;
    biquads.Init(2);
    EXPECT_NEAR(gain(biquads, 0.011), 1, 0.002);
    MakeButterworthHighpassTaps(0.101f, 2, taps);
    MakeButterworthHighpassTaps(0.101f, 2, std::span(taps).last(6));
    biquads.SetTaps(taps, true);
    EXPECT_NEAR(gain(biquads, 0.101), 0.5, 0.002);
    EXPECT_LT(gain(biquads, 0.011), 0.001);
}

TEST(Transforms, FindTheFrequencyAndEnvelopeOfAToneOfAnyLength)
{
    for (const int length : {256, 100, 75})
    {
        TSamples frequencies(length);
        TSamples magnitudes(length);
        SigInstantFrequency(Sine(10.0 / length, length), frequencies, magnitudes, 3, length);
        for (int index = 1; index < length; ++index)
        {
            ASSERT_NEAR(frequencies[index], 7, 1e-3) << length;
            ASSERT_NEAR(magnitudes[index], 1, 1e-4) << length;
        }
    }
    TSamples spectrum = Sine(5.0 / 64, 66);
    FftMagnitudeN(spectrum, 64);
    EXPECT_NEAR(spectrum[5], 0.5, 1e-6);
}

TEST(MoreVector, SearchesCorrelatesAndPredicts)
{
    EXPECT_EQ(SigAbsMaxIndex(TSamples{-3, 1, 2}).value, -3);
    EXPECT_EQ(SigAbsMaxIndex(TSamples{-2, 1, 2}).index, 2);

    TSamples values(5);
    SigCrossCorr(TSamples{1, 2}, TSamples{3, 4}, values, -2);
    EXPECT_EQ(values, (TSamples{0, 6, 11, 4, 0}));
    SigMedianInPlace(values, 3);
    EXPECT_EQ(values, (TSamples{0, 6, 6, 4, 0}));

    TSamples resonance = Noise(8000);
    for (size_t index = 2; index < resonance.size(); ++index)
        resonance[index] += 1.2f * resonance[index - 1] - 0.7f * resonance[index - 2];
    SigLinearPrediction(resonance, std::span(values).first(3));
    EXPECT_NEAR(values[0], 1.2, 0.04);
    EXPECT_NEAR(values[1], -0.7, 0.04);
    EXPECT_NEAR(values[2], 0, 0.04);
}

TEST(MoreUtilities, NamesNotesAndPrefersTheEarliestPeak)
{
    EXPECT_EQ(NoteNameFromRatio(440, 220, true), " A4 0");
    EXPECT_EQ(NoteNameFromRatio(260, 220, true), " C4 -11");
    EXPECT_EQ(NoteNameFromRatio(208, 220, false), "G#3");
    EXPECT_EQ(NoteNameFromRatio(0, 220, false), "");

    TSamples first(66);
    TSamples second(66);
    first[5] = 90;
    first[12] = 97;
    first[20] = 100;
    second[0] = 1;
    EXPECT_EQ(CorrelateStereoEarliestPeak(first, second, {64, 32}, 32), 12);

    TSamples doubled(6);
    EXPECT_EQ(LinearResampleSimple(1, TSamples{0, 4, 8}, doubled, 1, 2), 5);
    EXPECT_EQ(doubled, (TSamples{2, 4, 6, 8, 8, 0}));
}
} // namespace
