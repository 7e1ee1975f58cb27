/*
 * Feeds synthetic bursts and tones through a frame ring into the beat analysis and compares the
 * beats found with the frames where the sounds were placed. A helper cuts the stream into blocks,
 * appends each to the ring before it is analysed, and gathers the beats as they appear. Every
 * stream yields one beat at its very start, so the expected counts are one higher than the number
 * of bursts. The last tests use the spectral mode, whose list also holds transients and grid
 * markers.
 */
#include "TempoPitch/Beat/BeatAnalysis.h"

#include "Support/Stereo.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
constexpr int kRate = 44100;
constexpr int kFirstBurst = 10'000;

/// Stereo frames: `count` bursts that decay by `e` in `decay` frames, of a 700 Hz tone or of noise, then silence.
std::vector<float> MakeBursts(int count, int interval, float decay, bool noise = false, float peak = 0.5f)
{
    std::vector<int64_t> starts;
    for (int burst = 0; burst < count; ++burst)
        starts.push_back(kFirstBurst + burst * interval);
    // After 12 decay times a burst is down to e^-12, about 6 millionths of its peak, so cutting it
    // there makes no audible edge that could pass for a beat.
    const TBurst burst{peak, decay, static_cast<int>(12 * decay), noise ? 0 : 700.0 / kRate};
    return StereoBursts(starts, kFirstBurst + count * interval + 30'000, burst);
}

/// Every beat, the start included, of a stream that begins at `start`.
template <typename TSample>
std::vector<TBeat> Analyse(const std::vector<TSample>& samples, int blockFrames, MarkerMode mode = MarkerMode::Beats,
                           int64_t start = 0, int64_t end = kUnknownEnd)
{
    CFrameRing ring;
    // Room for one block and 20,000 frames of history before it, since the analysis reads from the
    // ring and not from the block.
    EXPECT_TRUE(ring.Reserve(blockFrames + 20'000));
    ring.Restart(start);
    CBeatAnalysis analysis;
    analysis.Reset(mode, kRate);

    std::vector<TBeat> beats;
    for (std::span<const TSample> rest = samples; !rest.empty();)
    {
        const auto block = rest.first(std::min<size_t>(rest.size(), 2 * blockFrames));
        rest = rest.subspan(block.size());
        // Taken before the append, which moves the end of the ring on to the end of this block.
        const int64_t blockStart = ring.End();
        ring.Append(block);
        analysis.AnalyseBlock(ring, blockStart, static_cast<int>(block.size() / 2), end);
        // Beats are fetched by their running number after each block, so each is copied once, in
        // order.
        while (std::ssize(beats) < analysis.Beats().Count())
            beats.push_back(analysis.Beats()[std::ssize(beats)]);
    }
    return beats;
}

void ExpectOneBeatPerBurst(const std::vector<TBeat>& beats, int count, int interval, int64_t start = 0)
{
    // An assertion, because the loop below indexes up to `beats[count]`.
    ASSERT_EQ(std::ssize(beats), count + 1) << interval;
    EXPECT_EQ(beats[0].position, start);
    for (int burst = 0; burst < count; ++burst)
    {
        // Positive when the beat lies before its burst. Up to 600 frames, some 14 ms, are allowed;
        // a beat even one frame late fails.
        const int64_t early = start + kFirstBurst + burst * interval - beats[burst + 1].position;
        EXPECT_TRUE(early >= 0 && early <= 600) << "interval " << interval << ", burst " << burst << ": " << early;
    }
}
} // namespace

TEST(BeatAnalysisSlow, FindsEachBurstOnceAndNeverLate)
{
    constexpr int kCount = 110;
    for (const int perMinute : {30, 97, 240, 800})
    {
        // Gives from 88,200 frames between bursts at 30 a minute down to 3,307 at 800.
        const int interval = 60 * kRate / perMinute;
        const std::vector<float> floats = MakeBursts(kCount, interval, 400.0f);
        ExpectOneBeatPerBurst(Analyse(floats, 512), kCount, interval);

        std::vector<int16_t> shorts(floats.size());
        std::ranges::transform(floats, shorts.begin(),
                               [](float sample) { return static_cast<int16_t>(sample * 32768); });
        ExpectOneBeatPerBurst(Analyse(shorts, 4096, MarkerMode::Graded), kCount, interval);
    }
}

TEST(BeatAnalysis, FindsAndMeasuresTheSameBeatsWhateverTheBlocksAndTheStart)
{
    const std::vector<float> samples = MakeBursts(6, 7351, 400.0f);
    const std::vector<TBeat> expected = Analyse(samples, 512);
    ExpectOneBeatPerBurst(expected, 6, 7351);

    // A tone of 700 Hz crosses zero some 19 times in the frames measured: a dark sound.
    for (const TBeat& beat : std::span(expected).subspan(1))
        EXPECT_EQ(beat.sound.zeroClass, 3);

    // Above 2^32, so a position squeezed into 32 bits anywhere on the way would show.
    constexpr int64_t kStart = 5'000'123'457;
    const auto sameBeat = [](const TBeat& beat, const TBeat& other) {
        return beat.position - kStart == other.position && beat.sound.level == other.sound.level &&
               beat.sound.zeroClass == other.sound.zeroClass;
    };
    // From blocks far shorter than a burst to one that takes the whole stream of 84,106 frames at
    // once.
    for (const int blockFrames : {17, 1000, 100'000})
        EXPECT_TRUE(std::ranges::equal(Analyse(samples, blockFrames, MarkerMode::Beats, kStart), expected, sameBeat))
            << blockFrames;
}

TEST(BeatAnalysis, PassesOverWhatIsTooQuietTooCloseOrPastTheEnd)
{
    EXPECT_EQ(Analyse(MakeBursts(4, 9000, 400.0f, false, 0.05f), 512).size(), 1u);
    // The bursts start at 10,000, 19,000, 28,000 and 37,000; with the end at 20,000, two of them
    // and the start remain.
    EXPECT_EQ(Analyse(MakeBursts(4, 9000, 400.0f), 512, MarkerMode::Beats, 0, 20'000).size(), 3u);

    // A second, louder jump 2,000 frames after the first.
    std::vector<float> samples = MakeBursts(2, 2000, 300.0f);
    // Scales everything before the second burst, so that the first peaks at 0.2 and the second
    // keeps its 0.5. The default mode drops one of the two as too close, while the measured mode
    // keeps both.
    std::for_each_n(samples.begin(), 2 * (kFirstBurst + 2000), [](float& sample) { sample *= 0.4f; });
    EXPECT_EQ(Analyse(samples, 512).size(), 2u);
    EXPECT_EQ(Analyse(samples, 512, MarkerMode::Measured).size(), 3u);
}

TEST(BeatAnalysis, SurvivesLevelsFarAboveFullScale)
{
    ExpectOneBeatPerBurst(Analyse(MakeBursts(3, 9000, 50.0f, false, 1e5f), 512), 3, 9000);
    // Nothing is expected of the beats here; the run only has to come to its end.
    Analyse(MakeBursts(3, 9000, 400.0f, true, 1e5f), 512, MarkerMode::Spectral);
}

TEST(BeatAnalysis, FindsOnlyASteadyRhythmPlausible)
{
    const auto isPlausible = [](int count, int gap) {
        CBeatList beats;
        // `count` is the number of gaps, so the list gets one beat more.
        for (int beat = 0; beat <= count; ++beat)
            beats.Append({.position = beat * gap, .sound = {}});
        return CBeatAnalysis::IsPlausibleBeatList(beats);
    };
    // These pairs and those below sit on either side of the limits: two gaps pass at 39,000 and
    // fail at 39,001, gaps of 30,001 pass three times but not four, and gaps of 2,999 pass 50
    // times but not 51.
    for (const auto& [count, gap] : {std::pair{2, 39'000}, {50, 2999}, {3, 30'001}, {150, 20'000}})
        EXPECT_TRUE(isPlausible(count, gap)) << count << " of " << gap;
    for (const auto& [count, gap] : {std::pair{1, 20'000}, {2, 39'001}, {51, 2999}, {4, 30'001}})
        EXPECT_FALSE(isPlausible(count, gap)) << count << " of " << gap;
}

TEST(TransientDetector, FindsNoiseBurstsTooQuietToBeBeats)
{
    constexpr int kInterval = 30'011;
    const std::vector<TBeat> beats = Analyse(MakeBursts(5, kInterval, 800.0f, true, 0.05f), 512, MarkerMode::Spectral);

    std::vector<int64_t> onsets;
    for (const TBeat& beat : beats)
        if (beat.kindBits & MarkerFlag::Transient)
            onsets.push_back(beat.position);

    ASSERT_EQ(onsets.size(), 5u);
    for (int burst = 0; burst < 5; ++burst)
    {
        // An onset is marked well ahead of its burst, by 400 to 3,000 frames, unlike the beats
        // above, which may coincide with theirs.
        const int64_t early = kFirstBurst + burst * kInterval - onsets[burst];
        EXPECT_TRUE(early >= 400 && early <= 3000) << early;
    }
}

TEST(TransientDetector, FindsNothingInASteadySineWhereTheGridStepsIn)
{
    const std::vector<TBeat> beats = Analyse(StereoTones(440, 440, 3.4), 512, MarkerMode::Spectral);
    // The tone lasts 3.4 s, or 149,940 frames, which holds the start and the grid steps at 40,000,
    // 80,000 and 120,000; the next would fall at 160,000.
    ASSERT_EQ(beats.size(), 4u);
    for (int step = 1; step < 4; ++step)
    {
        EXPECT_EQ(beats[step].kindBits, MarkerFlag::Grid);
        EXPECT_EQ(beats[step].position, step * 40'000);
    }
}
