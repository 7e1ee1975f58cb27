/*
 * Feeds tones through the resamplers in blocks of uneven size and measures how far the output
 * strays from the ideal sine. A ratio is output frames per input frame, so each output frame moves
 * the input time on by 1 / ratio. The same measurement serves for purity, with the expected gain,
 * and for alias rejection, with a gain of 0. The remaining tests check the frames consumed and
 * produced, and the choice of a pair of rates.
 */
#include "TempoPitch/Signal/Resampler.h"

#include "Support/Signals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numeric>

namespace
{
constexpr double kRate = 44100;

/// A tone on the left and its negative at half the level on the right.
std::vector<float> Tone(double hertz, int frames)
{
    std::vector<float> samples;
    for (const float sample : Sine(hertz / kRate, frames))
        samples.insert(samples.end(), {sample, -sample / 2});
    return samples;
}

/// Pulls blocks of ever other sizes, at each ratio in turn. Answers the largest distance, in decibels, from a tone of
/// that gain at the times that the ratios imply.
template <typename TResampler>
double ErrorOfTone(double hertz, double gain, std::initializer_list<double> ratios)
{
    const std::vector<float> tone = Tone(hertz, 30000);
    std::span<const float> input = tone;
    const auto resampler = std::make_unique<TResampler>();
    double time = 0;
    double error = 0;
    for (int block = 0; time < 8000; ++block)
    {
        const double ratio = ratios.begin()[block % ratios.size()];
        // The sizes run 1, 38, 149, 334 and so on, up to 1500 frames.
        const int frames = 1 + block * block * 37 % 1500;
        std::vector<float> output(2 * frames);
        const TResampled done =
            resampler->Process(input.first(2 * resampler->InputNeeded(frames, ratio)), output, ratio);
        EXPECT_EQ(done.produced, frames);
        // Unused input is offered again with the next block. A resampler that reports a wrong
        // count shifts all later output in time.
        input = input.subspan(2 * done.consumed);

        for (int frame = 0; frame < frames; ++frame, time += 1 / ratio)
        {
            const double expected = gain * SineAt(hertz / kRate, time);
            // The start is left out because the filter still reaches back before the first input
            // there.
            if (time > 100)
                error = std::max(
                    {error, std::abs(output[2 * frame] - expected), std::abs(output[2 * frame + 1] + expected / 2)});
        }
    }
    return 20 * std::log10(error);
}

TEST(Polyphase, KeepsATonePureAcrossBlocksAndChangesOfRatio)
{
    EXPECT_LT(ErrorOfTone<CPolyphaseResampler>(1000, 0.98, {1 / 1.5}), -90);
    EXPECT_LT(ErrorOfTone<CPolyphaseResampler>(1000, 0.98, {0.3, 1, 2.7, 0.9439}), -90);
    EXPECT_LT(ErrorOfTone<CPolyphaseResampler>(18000, 0.98, {1.1225}), -80);
}

TEST(Polyphase, RemovesWhatWouldAlias)
{
    // The output rate is 29400, so 18000 lies above its half and would fold down to 11400. With a
    // gain of 0 anything left counts as error.
    EXPECT_LT(ErrorOfTone<CPolyphaseResampler>(18000, 0, {1 / 1.5}), -85);
}

TEST(Polyphase, TakesAnyAmountOfInputAndStopsWhenTheOutputIsFull)
{
    const auto resampler = std::make_unique<CPolyphaseResampler>();
    const std::vector<float> input(2 * 5000, 1);
    std::vector<float> output(2 * 100);
    EXPECT_LT(resampler->Process(input, output, 2).consumed, 5000);

    resampler->Reset();
    const TResampled done = resampler->Process(input, output, 1.0 / 256);
    EXPECT_EQ(done.consumed, 5000);
    // Output times are 0, 256 and so on up to 19 * 256 = 4864, the last one below 5000.
    EXPECT_EQ(done.produced, 20);
    EXPECT_NEAR(output[38], 0.98, 1e-5);
}

TEST(LinearResampler, JoinsBlocksWithoutASeam)
{
    EXPECT_LT(ErrorOfTone<CLinearResampler>(100, 1, {0.3, 1, 2.7, 0.9439}), -90);
}

TEST(LinearResampler, FollowsARatioForEachOutputFrame)
{
    const float ramp[] = {0, 0, 4, -4, 8, -8, 12, -12};
    const float ratios[] = {2, 4, 0.5, 1, 1};
    std::vector<float> output(12, 99);
    // The ratio of a frame sets the step to the next. The times are 0, 0.5, 0.75 and 2.75, giving
    // 0, 2, 3 and 11 on the left. The next would be 3.75, beyond the last frame, so output stops
    // and the rest keeps its 99.
    const TResampled done = CLinearResampler().Process(ramp, output, ratios);
    EXPECT_EQ(done.consumed, 4);
    EXPECT_EQ(done.produced, 4);
    EXPECT_EQ(output, (std::vector<float>{0, 0, 2, -2, 3, -3, 11, -11, 99, 99, 99, 99}));
}

TEST(ResampleRatio, FindsRatesOrGivesUp)
{
    // A request very near a standard pair takes that pair's exact ratio, here 1.088435.
    EXPECT_EQ(SetUpRatio(1.08845)->ratio, 48000 / kRate);
    EXPECT_EQ(SetUpRatio(1)->sourceRate, 384000);

    const TRatePair nudged = SetUpRatio(1.23456).value();
    EXPECT_GE(nudged.ratio, 1.23456);
    EXPECT_LT(nudged.ratio / 1.23456, 1.001);
    // Taken in 64 bits, because two unrelated rates can have a common multiple beyond 32 bits.
    EXPECT_LE(std::lcm<int64_t>(nudged.sourceRate, nudged.targetRate), 1280 * 44100);

    for (const double impossible : {0.0, -1.0, 1e-9, 1281.0, double{NAN}})
        EXPECT_FALSE(SetUpRatio(impossible)) << impossible;
}
} // namespace
