/*
 * Checks the steps of a pitch search over spectral bins: choosing the fundamental among peaks,
 * moving it to a stronger neighbour and listing the peaks themselves.
 */
#include "TempoPitch/Pitch/FundamentalSearch.h"

#include "TempoPitch/Pitch/Extras/StrongestPeaks.h"

#include <gtest/gtest.h>

TEST(FundamentalSearch, VotesForTheLowestOfAHarmonicSeries)
{
    EXPECT_EQ(VoteForFundamental({{{{20}, {40}, {60}}}, 3}), 20);
    EXPECT_EQ(VoteForFundamental({{{{7}}}, 1}), 7);
    EXPECT_EQ(VoteForFundamental({{{{2002}, {4001}}}, 2}), 2002) << "through its neighbour 2000";
}

TEST(FundamentalSearch, RefinesOnlyToAMuchStrongerNeighbour)
{
    std::vector<float> power(64);
    power[20] = 1;
    power[33] = 100;
    // The reach from 20 is 0.6 * 20 = 12 bins, so 32 can still win and the far stronger 33 cannot.
    // It takes 5 times the power, 4 times is too little.
    power[32] = 4;
    EXPECT_EQ(RefineFundamental(power, 20, 0.6, 30), 20);
    power[32] = 5;
    EXPECT_EQ(RefineFundamental(power, 20, 0.6, 30), 32);
    // A bin beyond the 64 of the spectrum comes back unchanged.
    EXPECT_EQ(RefineFundamental(power, 1999, 0.6, 30), 1999);
}

TEST(FundamentalSearch, ListsTheStrongestMaxima)
{
    const std::vector<float> power{0, 0, 0, 5, 0, 9, 0, 1, 0, 7, 0};
    std::array<TPeakValue, 2> peaks;
    ASSERT_EQ(FindSpectralPeaks(power, peaks), 2);
    // With room for two, the maxima 5 and 1 are left out, and the weaker of the kept ones comes
    // first.
    EXPECT_EQ(std::tuple(peaks[0].bin, peaks[0].value, peaks[1].bin, peaks[1].value), std::tuple(7, 7, 3, 9));
}
