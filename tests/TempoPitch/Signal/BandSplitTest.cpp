#include "TempoPitch/Signal/Extras/BandSplit.h"

#include "TempoPitch/Signal/Extras/ResponseCurve.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(BandSplit, SeparatesTwoTonesIntoBandsThatAddUpToTheDelayedInput)
{
    constexpr int kFrames = 600;
    std::vector<float> taps(101);
    DesignSincLowPass(taps, 0.25f);
    CFirBandSplit split(taps);

    // A low tone on the left, a high one on the right.
    std::vector<float> input;
    for (int i = 0; i < kFrames; ++i)
        input.insert(input.end(), {std::sin(0.1f * i), std::sin(2.0f * i)});

    std::vector<float> low(input.size()), high(input.size()), silence(input.size()), sum(input.size());
    split.FirBandSplit(input, low, high);
    SumBands(low, silence, high, SoloBand::None, sum);

    for (int i = 2 * 101; i < 2 * kFrames; ++i)
    {
        ASSERT_NEAR(sum[i], input[i - 2 * split.Delay()], 1e-6);
        ASSERT_NEAR(i % 2 == 0 ? high[i] : low[i], 0.0, 0.005);
    }
}

TEST(ResponseCurve, FindsItsLandmarks)
{
    const std::vector<float> curve{0.0f, 0.5f, 0.8f, 1.0f, 0.95f, 0.807f, 0.607f, 0.0f};
    EXPECT_EQ(FindRisePoint(curve), 2.0);
    EXPECT_NEAR(FindFallPoint(curve), 5.5, 1e-4);
    EXPECT_EQ(FindCentre90(curve), 3.5);
    EXPECT_NEAR(FindCrossing(curve, std::vector(8, 0.975f)), 3.5, 1e-4);
    EXPECT_EQ(FindFallPoint({}), 0.0);
}
