/*
 * Feeds a history of three frames with four tones and checks that the oldest is dropped before the
 * median is taken.
 */
#include "TempoPitch/Pitch/Extras/FrequencyHistory.h"

#include "Support/Signals.h"
#include "TempoPitch/Signal/SharedFft.h"

#include <gtest/gtest.h>

TEST(FrequencyHistory, GivesTheMedianFrequencyOfTheFramesThatItKeeps)
{
    constexpr int kLength = 64;
    CFrequencyHistory history;
    ASSERT_TRUE(history.Init(kLength, 3, kLength));
    EXPECT_EQ(history.Median(), std::vector<float>(kLength));

    for (const int hertz : {2, 20, 5, 9})
    {
        // The transform works in place, and its 33 complex bins need two floats more than the 64
        // samples.
        std::vector<float> frame = Sine(1.0 * hertz / kLength, kLength + 2);
        FftForwardN(frame, kLength);
        EXPECT_NEAR(history.Analyse(frame, {hertz, 0}), hertz, 1e-3);
    }
    // The 2 is gone and the oldest frame comes last; of 5, 9 and 20 the median is 9.
    EXPECT_EQ(history.Frames().back().tag[0], 20);
    for (const float hertz : history.Median())
        ASSERT_NEAR(hertz, 9, 1e-3);
}
