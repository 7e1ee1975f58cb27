/*
 * Checks the parts of the RAPT pitch tracker: the sizes it derives from the rate, a tone that
 * follows silence, downsampling in overlapping blocks, and the distance between spectra modelled
 * by linear prediction.
 */
#include "Support/Voices.h"
#include "TempoPitch/Pitch/Rapt/RaptTracker.h"

#include <gtest/gtest.h>

TEST(Rapt, DerivesItsSizesFromTheRate)
{
    const TRaptSizes sizes(44100, {});
    // 10 ms are 441 samples, and 7.5 ms are 330.75, rounded to 331. Lags of 37 and 1103 samples
    // stand for about 1192 and 40 Hz.
    EXPECT_EQ(std::tuple(sizes.step, sizes.window, sizes.shortestLag, sizes.longestLag),
              std::tuple(441, 331, 37, 1103));
    EXPECT_EQ(std::tuple(sizes.BlockLength(), sizes.blockStep, sizes.decimation), std::tuple(9042, 7497, 11));
    EXPECT_EQ(std::tuple(sizes.historyFrames, sizes.outputLimit, sizes.bufferFrames), std::tuple(50, 67, 150));

    CRaptTracker tracker;
    ASSERT_TRUE(tracker.Init(44100));
    // This equals 67 steps of 441 plus one block, 29547 + 9042.
    EXPECT_EQ(tracker.GetLatency(), 38589);
}

TEST(Rapt, TellsAToneFromTheSilenceBeforeIt)
{
    std::vector<float> samples(15000);
    std::ranges::copy(TVoice{.pitch = SteadyPitch(880), .lastPartial = 6, .peak = 16000}.Render(1),
                      std::back_inserter(samples));

    CRaptTracker tracker;
    ASSERT_TRUE(tracker.Init(44100));
    EXPECT_EQ(tracker.ProcessBlock(std::span(samples).first(20000), 1), 0) << "half a second is gathered first";
    // The returned position runs ahead of the newest frame by kFilingLead, so taking that off
    // gives the last position that can be asked for.
    const int64_t newest = tracker.ProcessBlock(std::span(samples).subspan(20000), 1) - CRaptTracker::kFilingLead;
    ASSERT_GT(newest, 20000);

    EXPECT_EQ(tracker.GetFrameAt(-1102, false)->position, -1102);
    EXPECT_EQ(tracker.GetFrameAt(5000, true)->f0, 0);
    EXPECT_EQ(tracker.GetFrameAt(5000, true)->rms, 0);
    // The check starts 1000 samples after the onset at 15000, and its step of 300 is shorter than
    // the 441 between frames, so none is passed over.
    for (int64_t position = 16000; position <= newest; position += 300)
        ASSERT_NEAR(tracker.GetFrameAt(position, true)->f0, 880, 1) << position;
    EXPECT_FALSE(tracker.GetFrameAt(newest + 1, true));
}

TEST(Rapt, DownsamplesWithoutDelayOrSeam)
{
    const std::vector<float> sine = TVoice{.pitch = SteadyPitch(1000), .peak = 1000}.Render(0.1);
    CDownsampler downsampler;
    ASSERT_TRUE(downsampler.Init(44100, 11, 1400));
    // The result is not used; the call leaves the downsampler in the middle of a signal, so that
    // the next one has a seam to cross. 100 outputs advance by 100 * 11 = 1100 samples, and the
    // other 300 of the 1400 overlap with the next block.
    downsampler.Downsample(std::span(sine).first(1400), 1100, 100, false);

    const std::span<const float> second = downsampler.Downsample(std::span(sine).subspan(1100, 1400), 1100, 100, false);
    // The sine changes by up to 142 from one sample to the next, so a delay of a single sample
    // would break the limit of 2.
    for (int i = 0; i < 100; ++i)
        ASSERT_NEAR(second[i], sine[1100 + 11 * i], 2) << i;
}

TEST(Rapt, MeasuresHowFarTwoSpectraAreApart)
{
    CLpcAnalyser analyser;
    EXPECT_FALSE(analyser.Init(1000, static_cast<RaptWindow>(4)));
    ASSERT_TRUE(analyser.Init(1000, RaptWindow::Hann));

    TLpcModel low;
    TLpcModel high;
    EXPECT_FALSE(analyser.Lpc(std::vector<float>(1001), 101, 30, 0, low));
    ASSERT_TRUE(analyser.Lpc(TVoice{SteadyPitch(500)}.Render(0.1), 12, 30, 0, low));
    ASSERT_TRUE(analyser.Lpc(TVoice{SteadyPitch(6000)}.Render(0.1), 12, 30, 0, high));
    EXPECT_NEAR(low.rms, 0.5 / std::numbers::sqrt2, 0.005);
    // The measure is a ratio, so equal spectra give 1 and not 0.
    EXPECT_NEAR(ItakuraDistance(low, low), 1, 1e-3);
    EXPECT_GT(ItakuraDistance(high, low), 10);
}
