/*
 * Covers the general signal helpers: filters that keep state between calls, transforms, searches,
 * ring buffers, sorting and rounding. Inputs are short enough to follow by hand, or are tones and
 * noise whose gain, frequency or coefficients are known beforehand. Stateful objects are called
 * several times in a row, so the order of calls within a test is part of what it checks.
 */
#include "Support/Signals.h"
#include "TempoPitch/Signal/Extras/FirFilter.h"
#include "TempoPitch/Signal/Extras/IirFilter.h"
#include "TempoPitch/Signal/Extras/MoreUtilities.h"
#include "TempoPitch/Signal/Extras/MoreVector.h"
#include "TempoPitch/Signal/Extras/RingCopy.h"
#include "TempoPitch/Signal/Extras/SourceCorrelation.h"
#include "TempoPitch/Signal/Extras/Transforms.h"
#include "TempoPitch/Signal/Extras/ValueIndex.h"

#include <gtest/gtest.h>

namespace
{
using TSamples = std::vector<float>;

TEST(FirFilterBank, NewTapsTakeOverThePastSamples)
{
    CFirFilterBank bank;
    bank.Init(TSamples{1, 0, 0}, {}, 2);
    TSamples samples{1, 2, 3, 4};
    bank.FilterInPlace(samples, 0, false);
    EXPECT_EQ(samples, (TSamples{1, 2, 3, 4}));

    bank.PrepareTaps(TSamples{0, 0, 1, 0});
    // The new taps delay by two samples. The output begins with 3 and 4 from the previous call,
    // which shows that the history survives the change from three taps to four.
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
        // The first 1000 samples let the filter settle. The test frequencies are odd multiples of
        // 0.001 that repeat after 1000 samples, so the rest covers 1000 different phases and its
        // largest sample is practically the peak.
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
    // Before any taps are set, the sections pass the signal unchanged.
    EXPECT_NEAR(gain(biquads, 0.011), 1, 0.002);
    MakeButterworthHighpassTaps(0.101f, 2, taps);
    // Each second-order section takes six taps. Two equal sections multiply their gains, so the
    // corner frequency comes out at 0.7071 * 0.7071 = 0.5.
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
        // The tone makes 10 cycles in the whole length and 3 are passed as the reference, which
        // leaves 7. The lengths include an odd one and one that is a power of two.
        SigInstantFrequency(Sine(10.0 / length, length), frequencies, magnitudes, 3, length);
        for (int index = 1; index < length; ++index)
        {
            ASSERT_NEAR(frequencies[index], 7, 1e-3) << length;
            ASSERT_NEAR(magnitudes[index], 1, 1e-4) << length;
        }
    }
    TSamples spectrum = Sine(5.0 / 64, 66);
    FftMagnitudeN(spectrum, 64);
    // A unit sine puts 64 / 2 = 32 into its bin, and division by the length makes that 0.5.
    EXPECT_NEAR(spectrum[5], 0.5, 1e-6);
}

TEST(MoreVector, SearchesCorrelatesAndPredicts)
{
    EXPECT_EQ(SigAbsMaxIndex(TSamples{-3, 1, 2}).value, -3);
    // The value keeps its sign, and of the equal magnitudes -2 and 2 the later one wins.
    EXPECT_EQ(SigAbsMaxIndex(TSamples{-2, 1, 2}).index, 2);

    TSamples values(5);
    // The lags run from -2 to 2: 2 * 3 = 6 at -1, 1 * 3 + 2 * 4 = 11 at 0 and 1 * 4 = 4 at 1. Lags
    // without overlap give 0.
    SigCrossCorr(TSamples{1, 2}, TSamples{3, 4}, values, -2);
    EXPECT_EQ(values, (TSamples{0, 6, 11, 4, 0}));
    SigMedianInPlace(values, 3);
    EXPECT_EQ(values, (TSamples{0, 6, 6, 4, 0}));

    TSamples resonance = WhiteNoise(8000);
    for (size_t index = 2; index < resonance.size(); ++index)
        resonance[index] += 1.2f * resonance[index - 1] - 0.7f * resonance[index - 2];
    // The noise is shaped by two known feedback coefficients, which the prediction has to recover.
    // The third has nothing to explain and stays near 0.
    SigLinearPrediction(resonance, std::span(values).first(3));
    EXPECT_NEAR(values[0], 1.2, 0.04);
    EXPECT_NEAR(values[1], -0.7, 0.04);
    EXPECT_NEAR(values[2], 0, 0.04);
}

TEST(RingCopy, GoesAroundTheRingAsOftenAsAsked)
{
    TSamples ring(3);
    int cursor = 7;
    // A cursor outside the ring starts at 0, not at 7 % 3 = 1. Five samples then lap the ring, so
    // the last three remain and the cursor ends at 2.
    EXPECT_TRUE(RingWriteFloat(TSamples{9, 9, 2, 0, 1}, ring, cursor));
    EXPECT_EQ(ring, (TSamples{0, 1, 2}));

    TSamples samples(5);
    EXPECT_TRUE(RingReadFloat(samples, ring, cursor));
    EXPECT_EQ(samples, (TSamples{2, 0, 1, 2, 0}));
    EXPECT_EQ(cursor, 1);
    EXPECT_FALSE(RingReadFloat(samples, {}, cursor));
}

TEST(ValueIndex, SortsEitherWayAndLeavesWhatIsNoNumberLast)
{
    CBuffer<TValueIndex> pairs;
    EXPECT_FALSE(CreateValueIndexArray(pairs, 0));
    ASSERT_TRUE(CreateValueIndexArray(pairs, 4));
    pairs[0].value = NAN;
    pairs[1].value = 5;
    pairs[3].value = -5;
    // The values are NaN, 5, 0 and -5. Descending is not ascending reversed, because NaN stays
    // last in both.
    for (const auto& [order, expected] :
         {std::pair{SortOrder::Ascending, std::array{3, 2, 1, 0}}, {SortOrder::Descending, {1, 2, 3, 0}}})
    {
        SortValueIndex(pairs, order);
        EXPECT_TRUE(std::ranges::equal(pairs, expected, {}, &TValueIndex::index));
    }
}

TEST(MoreUtilities, RoundsWithToleranceAndSaturates)
{
    using enum Rounding;
    // Halves go away from zero. Floor and Ceiling first accept a value within a small tolerance of
    // a whole number, and NaN becomes 0.
    const std::tuple<double, Rounding, int> cases[] = {
        {-1.5, Floor, -2},      {-1.5, Ceiling, -1},       {-1.5, Nearest, -2},
        {2.5, Nearest, 3},      {2.9999995, Floor, 3},     {2.0000005, Ceiling, 2},
        {1e10, Floor, INT_MAX}, {-1e10, Ceiling, INT_MIN}, {NAN, Nearest, 0},
    };
    for (const auto& [value, mode, expected] : cases)
        EXPECT_EQ(RoundToInt(value, mode), expected) << value;
}

TEST(MoreUtilities, NamesNotesAndPrefersTheEarliestPeak)
{
    EXPECT_EQ(NoteNameFromRatio(440, 220, true), " A4 0");
    // 260 / 220 is 2.89 semitones, so the nearest note is three above A3 and the rest is -11
    // cents.
    EXPECT_EQ(NoteNameFromRatio(260, 220, true), " C4 -11");
    EXPECT_EQ(NoteNameFromRatio(208, 220, false), "G#3");
    EXPECT_EQ(NoteNameFromRatio(0, 220, false), "");

    TSamples first(66);
    TSamples second(66);
    first[5] = 90;
    first[12] = 97;
    first[20] = 100;
    second[0] = 1;
    // With a single 1 in the second signal, the correlation repeats the first. The peak of 97 is
    // close enough to the highest, 100, to win by being earlier, but 90 is not.
    EXPECT_EQ(CorrelateStereoEarliestPeak(first, second, {64, 32}, 32), 12);

    TSamples doubled(6);
    // The last input sample is repeated once there is nothing left to interpolate towards. The
    // sixth place is not written.
    EXPECT_EQ(LinearResampleSimple(1, TSamples{0, 4, 8}, doubled, 1, 2), 5);
    EXPECT_EQ(doubled, (TSamples{2, 4, 6, 8, 8, 0}));
}
} // namespace
