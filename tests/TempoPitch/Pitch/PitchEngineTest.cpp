/*
 * Runs the pitch detector over synthetic voices and compares its marks, one per period of a voice,
 * with the pitch that was rendered. Detect feeds a signal block by block and collects the marks,
 * Judge turns neighbouring marks into errors in cents, and ExpectFollowed sets limits on those.
 * Judge divides by the voice's rate, so detector and voice must run at the same one. Other tests
 * look at the marks directly, for silence, block sizes, levels and extreme input.
 */
#include "Base/Samples.h"
#include "Support/Signals.h"
#include "Support/Stereo.h"
#include "Support/Voices.h"
#include "TempoPitch/Pitch/AnalysisBlock.h"

#include <gtest/gtest.h>

#include <numeric>
#include <random>

namespace
{
constexpr TAnalysisSettings kTracked{.sampleRate = 44100, .version = 2};
constexpr double kSeconds = 2.5;

/// The final marks of a mono signal on the scale of 1.
std::vector<TPitchMark> Detect(std::vector<float> samples, const TAnalysisSettings& settings, size_t blockFrames = 512,
                               int64_t basePosition = 0)
{
    const auto block = std::make_unique<TAnalysisBlock>();
    // gtest allows fatal assertions only in functions that return void, so a failed set-up is
    // reported here but does not stop the run.
    EXPECT_TRUE(SetUpAnalysis(*block, settings));
    for (float& sample : samples)
        sample *= kShortScale;

    std::vector<TPitchMark> marks;
    for (size_t done = 0; done < samples.size(); done += blockFrames)
    {
        const std::span piece = std::span(samples).subspan(done, std::min(blockFrames, samples.size() - done));
        block->detector.Process(piece, 1, basePosition, block->store);
        // The number of marks collected is also the number of the next one to fetch, so a block
        // that completes none or several needs no special case.
        while (std::ssize(marks) < block->store.MarkCount())
            marks.push_back(block->store[std::ssize(marks)]);
    }
    return marks;
}

struct TAccuracy
{
    // Signed, so errors to both sides cancel and only a bias remains.
    double meanCents = 0;
    // Taken by absolute value, so it shows the spread that the mean hides.
    double centsOf95Percent = 0;
    double voicedShare = 0;
};

/// Of the periods after the first 0.3 s.
TAccuracy Judge(const std::vector<TPitchMark>& marks, const TVoice& voice)
{
    std::vector<double> errors;
    double voiced = 0;
    for (size_t i = 1; i < marks.size(); ++i)
    {
        // The period is compared with the pitch midway between its two marks, so that a glide does
        // not add an error of half a period.
        const double seconds = (marks[i].Time() + marks[i - 1].Time()) / 2 / voice.sampleRate;
        if (seconds < 0.3)
            continue;
        errors.push_back(Cents(voice.sampleRate / (marks[i].Time() - marks[i - 1].Time()), voice.pitch(seconds)));
        voiced += marks[i].voicing == 1;
    }
    // Too few periods prove nothing, so the result is an octave off and unvoiced, which fails the
    // limits set here. Even 50 Hz gives (2.5 - 0.3) * 50 = 110 periods.
    if (errors.size() < 40)
        return {1200, 1200, 0};

    const double count = static_cast<double>(errors.size());
    const double mean = std::accumulate(errors.begin(), errors.end(), 0.0) / count;
    std::ranges::sort(errors, {}, [](double error) { return std::abs(error); });
    // Sorting has put the largest errors last. Of 200 periods the one at index 190 is taken, and
    // the index stays below the size for any count.
    return {mean, std::abs(errors[errors.size() * 95 / 100]), voiced / count};
}

void ExpectFollowed(const TVoice& voice, const std::vector<float>& samples, double centsOf95Percent)
{
    SCOPED_TRACE(testing::Message() << voice.pitch(0) << " Hz, partials " << voice.firstPartial << " to "
                                    << voice.lastPartial << " at " << voice.sampleRate);
    const TAccuracy accuracy = Judge(Detect(samples, {.sampleRate = voice.sampleRate, .version = 2}), voice);
    // The limit for the mean follows the one for the spread: 2 cents for the default of 5, and 10
    // for voices that move or carry noise.
    EXPECT_NEAR(accuracy.meanCents, 0, centsOf95Percent > 5 ? 10 : 2);
    EXPECT_LT(accuracy.centsOf95Percent, centsOf95Percent);
    EXPECT_GT(accuracy.voicedShare, 0.99);
}

void ExpectFollowed(const TVoice& voice, double centsOf95Percent = 5)
{
    ExpectFollowed(voice, voice.Render(kSeconds), centsOf95Percent);
}

std::vector<float> WithNoise(std::vector<float> samples, float rms)
{
    const std::vector<float> noise = WhiteNoise(samples.size());
    // Uniform noise between -1 and 1 has an rms of 1 / sqrt(3), which the factor sqrt(3) makes up
    // for.
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] += std::numbers::sqrt3_v<float> * rms * noise[i];
    return samples;
}
} // namespace

TEST(PitchEngine, MarksEachPeriodOfAVoice)
{
    ExpectFollowed({SteadyPitch(220), 1, 6});
}

TEST(PitchEngineSlow, MarksEachPeriodOfSteadyTones)
{
    for (const double hertz : {50, 82, 140, 311, 523, 700})
    {
        ExpectFollowed({SteadyPitch(hertz)});
        ExpectFollowed({SteadyPitch(hertz), 1, 6});
    }
    ExpectFollowed({SteadyPitch(880), 1, 6});
    // The first partial is left out, so there is no energy at the pitch itself and only the common
    // period of the others gives it.
    for (const double hertz : {55, 110, 330, 660})
        ExpectFollowed({SteadyPitch(hertz), 2, 6});
    for (const int rate : {8000, 22050, 96000, 192000})
        ExpectFollowed({.pitch = SteadyPitch(150), .lastPartial = 6, .sampleRate = rate});
}

TEST(PitchEngineSlow, FollowsVibratoGlidesAndNoisyTones)
{
    // The exponent swings by 1/24 octave, which is 50 cents to either side, five times a second.
    ExpectFollowed(
        {[](double seconds) { return 220 * std::exp2(std::sin(2 * std::numbers::pi * 5 * seconds) / 24); }, 1, 6}, 10);
    // An octave a second takes the voice from 110 to about 622 Hz within kSeconds.
    ExpectFollowed({[](double seconds) { return 110 * std::exp2(seconds); }, 1, 6}, 10);

    const TVoice voice{SteadyPitch(220), 1, 6};
    ExpectFollowed(voice, WithNoise(voice.Render(kSeconds), 0.027f), 10);
}

TEST(PitchEngineSlow, FindsThePitchFromTheSpectrumAlone)
{
    for (const int version : {0, 1})
    {
        for (const double hertz : {85, 130, 220, 440, 800, 1150})
        {
            for (const int partials : {1, 6})
            {
                const TVoice voice{SteadyPitch(hertz), 1, partials};
                // Only the mean is limited below, not the spread or the voicing. At 85 Hz the 0.9
                // s that count still give about 76 periods.
                const TAccuracy accuracy = Judge(Detect(voice.Render(1.2), {.version = version}), voice);
                EXPECT_NEAR(accuracy.meanCents, 0, 5)
                    << hertz << " Hz, " << partials << " partials, version " << version;
            }
        }
    }
}

TEST(PitchEngine, MarksSilenceAsUnvoicedAtEvenSteps)
{
    for (const int version : {0, 1, 2})
    {
        const std::vector<TPitchMark> marks = Detect(std::vector<float>(50000), {.version = version});
        ASSERT_GT(marks.size(), 10u) << version;
        for (size_t i = 0; i < marks.size(); ++i)
        {
            // The first mark lies at 0, and the spacing is the same for the three versions.
            EXPECT_NEAR(marks[i].Time(), 1028.0 * i, 0.01) << version;
            EXPECT_EQ(marks[i].voicing, 0);
            EXPECT_EQ(marks[i].amplitude, 0);
        }
    }
}

TEST(PitchEngine, FollowsTheLeftChannelAndStartsAnewAtAnotherRate)
{
    const auto block = std::make_unique<TAnalysisBlock>();
    // The same block is set up twice, so anything kept from the run at 8000 would show at 96000.
    for (const int rate : {8000, 96000})
    {
        const int frames = rate / 2;
        CFrameRing ring;
        ASSERT_TRUE(ring.Reserve(frames));
        ring.Append(StereoTones(250, 400, 0.5, rate));

        ASSERT_TRUE(SetUpAnalysis(*block, {.sampleRate = rate}));
        block->detector.Process(ring, 0, frames, 0, block->store);
        const int64_t last = block->store.MarkCount() - 1;
        // Half a second of 250 Hz has 125 periods, and a count above 50 also keeps last - 10
        // valid.
        ASSERT_GT(last, 50);
        // The pitch is averaged over ten periods, which are 320 frames at 8000. Following the
        // right tone of 400 Hz would be about 814 cents off.
        EXPECT_NEAR(Cents(10 * rate / (block->store[last].Time() - block->store[last - 10].Time()), 250), 0, 5) << rate;
    }
}

TEST(PitchEngine, GivesTheSameMarksWhateverTheBlocksAndTheBase)
{
    // More than 32 bits can hold, so a position that is narrowed on its way would show.
    constexpr int64_t kBase = 5'000'000'000;
    const std::vector<float> samples = TVoice{SteadyPitch(220), 1, 6}.Render(1.5);
    const std::vector<TPitchMark> small = Detect(samples, kTracked, 17);
    const std::vector<TPitchMark> whole = Detect(samples, kTracked, samples.size(), kBase);

    ASSERT_GT(small.size(), 100u);
    ASSERT_EQ(small.size(), whole.size());
    for (size_t i = 0; i < small.size(); ++i)
        ASSERT_NEAR(small[i].Time(), whole[i].Time() - kBase, 0.01) << i;
    EXPECT_NEAR(small.back().amplitude, 0.5, 0.01);
}

TEST(PitchEngine, RaisesQuietInputUntilItCountsAsVoiced)
{
    const std::vector<float> quiet = TVoice{.pitch = SteadyPitch(220), .peak = 0.01}.Render(1);
    EXPECT_EQ(Detect(quiet, {.version = 0}).back().voicing, 0);

    const TPitchMark levelled = Detect(quiet, {.version = 1}).back();
    EXPECT_EQ(levelled.voicing, 1);
    // The factor sqrt(2) turns the rms of a sine into its peak, and the division brings it to the
    // scale of 1.
    EXPECT_NEAR(levelled.amplitude, 1084 * std::numbers::sqrt2 / kShortScale, 0.003);
}

TEST(PitchEngineSlow, KeepsItsMarksInOrderWithAnyOptionsRateAndInput)
{
    // The fixed seed gives the same inputs each time, so a failure can be repeated.
    std::mt19937 random(1);
    // The run number is passed as the options, so 128 runs go through all combinations of the
    // lowest seven bits.
    for (int run = 0; run < 128; ++run)
    {
        const int rate = std::array{1, 3000, 8000, 11025, 22050}[random() % 5];
        std::vector<float> samples;
        while (std::ssize(samples) < 2 * std::max(rate, 4000))
        {
            // Of the peaks, 1e-40 is subnormal as a float and 1e30 has a square that overflows
            // one.
            const TVoice voice{.pitch = SteadyPitch(30 + random() % 1500),
                               .lastPartial = 4,
                               .peak = std::array{0.0, 1e-40, 0.01, 1.0, 1e30}[random() % 5]};
            const std::vector<float> piece = WithNoise(voice.Render(0.03), random() % 3 ? 1e-30f : 0.3f);
            samples.insert(samples.end(), piece.begin(), piece.end());
            // A NaN or an infinity that got into a running sum would spoil all that follows, hence
            // the check below that amplitudes are finite.
            samples.push_back(std::array{0.0f, NAN, INFINITY}[random() % 3]);
        }

        double previous = -1;
        for (const TPitchMark& mark : Detect(samples, {static_cast<uint32_t>(run), rate, 0}, 1 + random() % 3000))
        {
            // A NaN time fails here as well, since it compares false with any number.
            ASSERT_GT(mark.Time(), previous) << "options " << run << " at " << rate;
            ASSERT_TRUE(std::isfinite(mark.amplitude));
            previous = mark.Time();
        }
    }
}

TEST(PitchEngine, SizesItselfByTheOctaveOfTheRate)
{
    for (const auto& [rate, block] :
         {std::pair{44100, 4096}, {48000, 4096}, {96000, 8192}, {22050, 2048}, {8000, 1024}, {1000, 256}})
    {
        const TPitchSizes sizes = CPitchEngine::SizesFor(rate, 0);
        // Twice the rate means twice the block, as from 22050 to 44100, and 48000 shares the size
        // of 44100. From 8000 down to 1000 halving alone would lead to 128, but 256 is expected.
        EXPECT_EQ(std::tuple(sizes.block, sizes.frame, sizes.hop), std::tuple(block, block / 4, block / 128));
    }
    EXPECT_EQ(ScaleTo50kHz(44100), 50000);
    // An engine that was never set up has nothing to release and reports false.
    EXPECT_FALSE(CPitchEngine().Release());
}
