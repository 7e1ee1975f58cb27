/*
 * Splits a stereo signal of two tones with one low-pass filter, and looks up landmarks on a small
 * response curve, checking both against values worked out by hand.
 */
#include "TempoPitch/Signal/Extras/BandSplit.h"

#include "Support/Stereo.h"
#include "TempoPitch/Signal/Extras/ResponseCurve.h"

#include <gtest/gtest.h>

TEST(BandSplit, SeparatesTwoTonesIntoBandsThatAddUpToTheDelayedInput)
{
    std::vector<float> taps(101);
    DesignSincLowPass(taps, 0.25f);
    CFirBandSplit split(taps);

    // A low tone on the left, a high one on the right.
    const TStereo input = StereoTones(700, 14000, 0.02);

    std::vector<float> low(input.size()), high(input.size()), silence(input.size()), sum(input.size());
    split.FirBandSplit(input, low, high);
    SumBands(low, silence, high, SoloBand::None, sum);

    // Samples are interleaved, so a frame offset doubles as an index. The first 101 frames are
    // skipped because the 101 taps still reach back before the input there.
    for (int i = 2 * 101; i < std::ssize(input); ++i)
    {
        ASSERT_NEAR(sum[i], input[i - 2 * split.Delay()], 1e-6);
        ASSERT_NEAR(i % 2 == 0 ? high[i] : low[i], 0.0, 0.0025);
    }
}

TEST(ResponseCurve, FindsItsLandmarks)
{
    const std::vector<float> curve{0.0f, 0.5f, 0.8f, 1.0f, 0.95f, 0.807f, 0.607f, 0.0f};
    EXPECT_EQ(FindRisePoint(curve), 2.0);
    // The fall is interpolated: 0.707 lies halfway between 0.807 and 0.607, hence 5.5. The rise
    // above is a whole index, the first value past that level.
    EXPECT_NEAR(FindFallPoint(curve), 5.5, 1e-4);
    EXPECT_EQ(FindCentre90(curve), 3.5);
    EXPECT_NEAR(FindCrossing(curve, std::vector(8, 0.975f)), 3.5, 1e-4);
    EXPECT_EQ(FindFallPoint({}), 0.0);
}
