/*
 * Plays synthetic tones, bursts and a clock signal through the time-stretching chain and checks
 * the measured pitch, level, onsets and length against values worked out from tempo and pitch. A
 * TStretch carries the settings of one run; Play renders a whole run with it, and Channel cuts out
 * the span that a measuring helper then judges. Tests that change parameters while audio runs, or
 * that render for very long, build the chain and the playback themselves, so that state carries
 * over from block to block. Automation curves go into the fixture's standIn before the chain is
 * made.
 */
#include "Support/Windows/StretchFixture.h"

#include <cmath>
#include <numbers>

namespace
{
constexpr int kRate = 44100;
// Output seconds left out at the start of a measurement, so that the engine's onset does not count
// towards pitch or level.
constexpr double kSettled = 0.3;

class StretchQuality : public CStretchFixture
{
};

// Adds nothing to the fixture: the separate suite name lets a test filter pick or leave out the
// long-running tests.
class StretchQualitySlow : public CStretchFixture
{
};

// Tempo factor and pitch in semitones. The pairs with 12 and -12 beside a changed tempo pull the
// two in opposite directions, while the last moves both by the same factor, since 2^(7.01955 / 12)
// is 1.5.
constexpr std::pair<float, float> kTempoAndPitch[] = {{0.5f, 0}, {0.8f, 0},  {1.25f, 0}, {2.0f, 0},   {1.0f, -12},
                                                      {1.0f, 3}, {1.0f, 12}, {0.5f, 12}, {2.0f, -12}, {1.5f, 7.01955f}};

/// Every combination above for an algorithm, in float and 16-bit by turns.
std::vector<TStretch> Sweep(const char* algorithm, std::vector<std::pair<int, float>> parameters = {})
{
    // The layout alternates with the number of entries kept so far, so skipped pairs do not
    // disturb it. For "resample-hq" the four pairs with pitch 0 remain and come out as float,
    // 16-bit, float, 16-bit.
    std::vector<TStretch> stretches;
    for (const auto& [tempo, pitch] : kTempoAndPitch)
        if (pitch == 0.0f || algorithm != std::string_view("resample-hq"))
            stretches.push_back({algorithm, tempo, pitch,
                                 stretches.size() % 2 ? Layout::ShortStereo : Layout::FloatStereo, parameters});
    return stretches;
}

double PitchFactor(const TStretch& stretch)
{
    // With "resample-hq" the pitch moves along with the tempo, so 440 Hz at tempo 0.8 sounds as
    // 352 Hz. For the others, 12 semitones give 2 and -12 give 0.5.
    return stretch.algorithm == std::string_view("resample-hq") ? stretch.tempo : std::exp2(stretch.pitch / 12.0);
}

/// In seconds.
double EndOfSound(const TStereo& output)
{
    // Searches backwards, so the distance from the hit to rend() counts the samples up to and
    // including the last loud one, in either channel. If that is sample 88199, the count is 88200,
    // or 44100 frames, which is 1 s. Output without a loud sample gives 0.
    const auto last =
        std::find_if(output.rbegin(), output.rend(), [](float sample) { return std::abs(sample) > 0.01f; });
    return static_cast<double>(output.rend() - last) / 2 / kRate;
}

/// Beats at uneven distances of 0.2 to 0.45 s.
std::vector<int64_t> Rhythm(int count)
{
    // The product is formed before the remainder, so each gap is 9000 plus 0 to 10999 frames. The
    // first beats are 9000, 21701 and 38103. The sequence is fixed, which keeps failures
    // repeatable, and the list holds one beat even for a count below 1.
    std::vector<int64_t> beats{9000};
    while (std::ssize(beats) < count)
        beats.push_back(beats.back() + 9000 + std::ssize(beats) * 3701 % 11000);
    return beats;
}

// Needs at least one beat, because the last one is read to leave 20000 frames after it. The
// markers sit on the very frames of the bursts.
host::CSource BurstSource(const std::vector<int64_t>& beats, bool withMarkers)
{
    host::CSource source({StereoBursts(beats, beats.back() + 20000)});
    if (withMarkers)
        for (const int64_t beat : beats)
            source.markers.push_back({beat});
    return source;
}

} // namespace

TEST_F(StretchQualitySlow, AToneKeepsItsPitchLevelAndSide)
{
    // Allowed deviation for each algorithm: pitch in cents, level in dB against the reference
    // level. Rows with withoutDips must hold the lower limit in every short window, the others
    // just over the whole span.
    const struct
    {
        std::vector<TStretch> stretches;
        double cents, lowestDb, highestDb;
        bool withoutDips;
    } table[] = {
        {Sweep("standard"), 2, -0.5, 0.5, true},
        {Sweep("automatic", {{ParameterId::Quality, 24}}), 4, -0.5, 0.5, true},
        {Sweep("smoothed"), 2, -6, 1, false},
        {Sweep("stretching"), 5, -1, 1, false},
        {Sweep("stretching-smoothed"), 5, -6, 1, false},
        {Sweep("resample-hq"), 4, -0.3, 0.3, true},
    };
    const TStereo tone = StereoTones(440, 0, 4);
    for (const auto& row : table)
        for (const TStretch& stretch : row.stretches)
        {
            SCOPED_TRACE(stretch);
            const TStereo output = Play(tone, stretch);
            // The tone of 4 source seconds lasts 4 / tempo in the output. Stopping at 3.5 / tempo
            // keeps its end out of the measurement: 7 s at tempo 0.5, 1.75 s at tempo 2.
            const std::vector<float> left = Channel(output, 0, kSettled, 3.5 / stretch.tempo);
            EXPECT_NEAR(Cents(ToneFrequency(left), 440 * PitchFactor(stretch)), 0, row.cents);
            EXPECT_GT(row.withoutDips ? LowestLevelDb(left, 2000) : LevelDb(left), row.lowestDb);
            EXPECT_LT(LevelDb(left), row.highestDb);
            // The right input is silent, so sound here would have leaked from the left. The span
            // of 10 s covers even the longest output, 8 s at tempo 0.5.
            EXPECT_LT(LevelDb(Channel(output, 1, 0, 10)), -80);
        }
}

TEST_F(StretchQualitySlow, BassNotesStayInTuneWhenStronglyShortened)
{
    for (const char* algorithm : {"standard", "smoothed"})
        for (const double hertz : {55.0, 110.0, 196.0})
        {
            const TStretch stretch{algorithm, 2, -12};
            SCOPED_TRACE(testing::Message() << stretch << ", " << hertz << " Hz");
            const std::vector<float> left = Channel(Play(StereoTones(hertz, 0, 4), stretch), 0, kSettled, 1.8);
            EXPECT_NEAR(Cents(ToneFrequency(left), hertz / 2), 0, 2);
            // The window is two periods of the input, which is one period of the output an octave
            // lower: 1603 frames for 55 Hz. A shorter one would see the level swing within a
            // single wave and report dips that are none.
            EXPECT_GT(LowestLevelDb(left, static_cast<int>(2 * kRate / hertz)), -0.5);
        }
}

TEST_F(StretchQualitySlow, ASliceKeepsThePitchAndLevelOfItsTone)
{
    for (const TStretch& stretch : Sweep("slicing"))
    {
        SCOPED_TRACE(stretch);
        const std::vector<float> slice = Channel(Play(StereoTones(440, 0, 2), stretch), 0, 0.02, 0.42);
        EXPECT_NEAR(Cents(ToneFrequency(slice), 440 * PitchFactor(stretch)), 0, 2);
        EXPECT_NEAR(LevelDb(slice), 0, 0.5);
    }
}

TEST_F(StretchQualitySlow, EachOfManyBeatsSoundsOnceAtItsStretchedTime)
{
    const struct
    {
        const char* algorithm;
        bool hostMarkers;
        double milliseconds;
    } table[] = {{"slicing", true, 1},      {"slicing", false, 15},           {"stretching", true, 5},
                 {"stretching", false, 15}, {"stretching-smoothed", true, 5}, {"stretching-smoothed", false, 15},
                 {"automatic", true, 5},    {"resample-hq", false, 1}};
    for (const auto& [algorithm, hostMarkers, milliseconds] : table)
    {
        // Declared inside the loop over the rows, so that the first stretch of every row gets the
        // 120 beats and the exchange below leaves 12 for the rest.
        int beatCount = 120; // Once, more than the engine's lists hold.
        for (const TStretch& stretch : Sweep(algorithm, {{ParameterId::PatchedMarkers, hostMarkers}}))
        {
            SCOPED_TRACE(stretch);
            const std::vector<int64_t> beats = Rhythm(std::exchange(beatCount, 12));
            const TStereo output = Play(BurstSource(beats, hostMarkers), stretch);
            const std::vector<int64_t> heard = FindOnsets(Channel(output, 0, 0, 1000), 0.15f, 400);
            EXPECT_EQ(heard.size(), beats.size());

            // Largest distance in milliseconds between a heard onset and beat / tempo: the beat at
            // frame 9000 is due at 18000 for tempo 0.5, and 44 frames off is about 1 ms. A wrong
            // number of onsets does not end the test, hence the loop stops at the shorter list.
            double worst = 0.0;
            for (size_t i = 0; i < std::min(beats.size(), heard.size()); ++i)
                worst = std::max(worst, std::abs(heard[i] - beats[i] / double{stretch.tempo}) * 1000 / kRate);
            EXPECT_LT(worst, milliseconds);
        }
    }
}

TEST_F(StretchQualitySlow, LongTransitionsAtAHighRateOverrunNoBeat)
{
    // Four times the distances keep the beats about as far apart in seconds at 192000 Hz as at
    // 44100 Hz: the gaps last roughly 0.19 to 0.42 s.
    std::vector<int64_t> beats = Rhythm(10);
    for (int64_t& beat : beats)
        beat *= 4;
    host::CSource source = BurstSource(beats, true);
    source.audio.sampleRate = 192000;

    const TStereo output = Play(source, {"stretching",
                                         0.8f,
                                         0,
                                         Layout::FloatStereo,
                                         {{ParameterId::PatchedMarkers, 1}, {ParameterId::LongTransition, 1}}});
    const std::vector<int64_t> heard = FindOnsets(Channel(output, 0, 0, 1000), 0.15f, 400);
    // Has to end the test on a mismatch, since the loop indexes both lists by the same number.
    ASSERT_EQ(heard.size(), beats.size());
    for (size_t i = 0; i < beats.size(); ++i)
        EXPECT_NEAR(static_cast<double>(heard[i]), beats[i] / 0.8, 2);
}

TEST_F(StretchQuality, PatchedMarkersWinOverTheAudio)
{
    // With a marker half a second before it, the burst lies inside a slice and keeps that distance.
    host::CSource source = BurstSource({44100}, false);
    source.markers = {{22050}, {60000}};
    // Tempo 0.5 doubles source positions. With patched markers the slice from 22050 starts at
    // 44100 and the burst follows at its unstretched distance of 22050, at 66150. Without them the
    // burst itself is placed, at 2 * 44100 = 88200. The tolerance of 660 frames is about 15 ms.
    for (const auto& [patched, expected] : {std::pair{1.0f, 66150}, {0.0f, 88200}})
    {
        const TStereo output =
            Play(source, {"slicing", 0.5f, 0, Layout::FloatStereo, {{ParameterId::PatchedMarkers, patched}}});
        EXPECT_NEAR(static_cast<double>(FindOnsets(Channel(output, 0, 0, 10), 0.15f, 400).at(0)), expected, 660);
    }
}

TEST_F(StretchQuality, StandardAtNeutralSettingsReturnsItsInput)
{
    // The automation flag keeps the effect from being skipped as inactive; without a curve it shifts nothing.
    const TStereo input = StereoTones(440, 1234, 1);
    for (const TStretch& stretch : {TStretch{"standard", 1, 0, Layout::ShortStereo},
                                    TStretch{"standard", 1, 0, Layout::FloatStereo, {{ParameterId::Automation, 1}}}})
    {
        const TStereo output = Play(input, stretch);
        // Equal sizes are a precondition of the sample-by-sample comparison, which indexes the
        // output up to the length of the input.
        ASSERT_EQ(output.size(), input.size());
        for (size_t i = 0; i < input.size(); ++i)
            ASSERT_NEAR(output[i], input[i], 2.0 / 32768) << stretch << ", sample " << i;
    }
}

TEST_F(StretchQuality, StandardHasNoSeamsAtAnyBlockLengthOrRate)
{
    const struct
    {
        int blockFrames, rate;
        bool announced;
    } table[] = {{64, 22050, true}, {1000, 48000, false}, {8192, 96000, true}};
    for (const auto& [blockFrames, rate, announced] : table)
    {
        const TStretch stretch{"standard", 0.8f, 3, Layout::FloatStereo, {}, blockFrames, announced};
        SCOPED_TRACE(stretch);
        const std::vector<float> left =
            Channel(Play(StereoTones(440, 0, 2, rate), stretch, rate), 0, kSettled, 2.2, rate);
        const double hertz = 440 * PitchFactor(stretch);
        EXPECT_NEAR(Cents(ToneFrequency(left, rate), hertz), 0, 2);
        // A sine of amplitude 0.5 steps by at most pi * hertz / rate from sample to sample. The
        // limit is 1.5 times that, so a seam shows as a larger step at whatever rate: at 48000 Hz
        // and 523 Hz the tone reaches 0.034 and the limit is 0.051.
        EXPECT_LT(LargestStep(left), 1.5 * std::numbers::pi * hertz / rate);
    }
}

TEST_F(StretchQualitySlow, TheLengthHoldsOverTenMinutes)
{
    for (const char* algorithm : {"standard", "smoothed", "slicing", "stretching"})
    {
        const TStretch stretch{algorithm, 1.7f, 2, Layout::ShortStereo, {}, 8192};
        SCOPED_TRACE(stretch);
        // One second of 440 Hz holds whole periods, so it loops without a jump and stands in for
        // ten minutes of audio. The marker, not the end of the samples, ends the sound.
        host::CSource source({StereoTones(440, 0, 1)});
        source.looped = true;
        source.markers = {{600 * kRate, "Data end"}};

        const host::CTimeChain chain = MakeChain(stretch);
        host::CPlayback playback(chain.Chain(), source, {stretch.layout, stretch.layout, stretch.blockFrames});
        // 600 s at tempo 1.7 last 352.94 s. The first 352 are rendered and dropped, and the end is
        // looked for in the 2 s after them, which also hold the silence that follows it.
        for (int second = 0; second < 352; ++second)
            playback.Render(kRate);

        EXPECT_NEAR(352 + EndOfSound(playback.Render(2 * kRate).samples), 600 / double{stretch.tempo}, 0.02);
    }
}

TEST_F(StretchQuality, DataEndEndsTheSoundAtItsStretchedPlace)
{
    host::CSource source({StereoTones(200, 0, 3)});
    // The tone goes on for 3 s, so an end near 1 / tempo, 1.43 s or 0.625 s here, can come from
    // the marker alone.
    source.markers = {{kRate, "Data end"}};
    for (const float algorithm : {AlgorithmId::Standard, AlgorithmId::Smoothed, AlgorithmId::Stretching,
                                  AlgorithmId::StretchingSmoothed, AlgorithmId::GrainResampling})
        for (const float tempo : {0.7f, 1.6f})
        {
            const TStretch stretch{"standard", tempo, 0, Layout::FloatStereo, {{ParameterId::Algorithm, algorithm}}};
            EXPECT_NEAR(EndOfSound(Play(source, stretch, 2)), 1 / tempo, 0.05) << stretch;
        }
}

TEST_F(StretchQualitySlow, ChangesDuringPlayTakeHoldSoonAndSkipNothing)
{
    const struct
    {
        float tempo;
        int algorithm;
    } steps[] = {{1.002f, AlgorithmId::Standard}, {1.5f, AlgorithmId::Standard},   {3.0f, AlgorithmId::Standard},
                 {0.4f, AlgorithmId::Standard},   {0.8f, AlgorithmId::Stretching}, {1.3f, AlgorithmId::Smoothed},
                 {0.6f, AlgorithmId::Standard}};

    // The source encodes its own time, from which HeardSeconds tells the source second that the
    // output has reached.
    host::CSource source = ClockSource();
    const host::CTimeChain chain = MakeChain({"standard"});
    host::CPlayback playback(chain.Chain(), source);
    double heard = 0.0;
    for (const auto& [tempo, algorithm] : steps)
    {
        SCOPED_TRACE(tempo);
        chain.Set(ParameterId::Tempo, tempo);
        chain.Set(ParameterId::Algorithm, static_cast<float>(algorithm));

        // Source second reached after 25 blocks of 10 ms, when the new settings must have taken
        // hold. The 200 blocks that follow last 2 s, so half the advance since then is the tempo
        // actually played.
        double settled = 0.0;
        for (int block = 1; block <= 225; ++block)
        {
            const double before = std::exchange(heard, HeardSeconds(playback.Render(kRate / 100).samples));
            ASSERT_NEAR(heard, before, 0.15) << "block " << block;
            settled = block == 25 ? heard : settled;
        }
        EXPECT_NEAR((heard - settled) / 2, tempo, 0.03);
    }
}

TEST_F(StretchQualitySlow, SwitchingSettingsDuringPlayDoesNotClick)
{
    const struct
    {
        float pitch, quality;
        int parameter;
        std::vector<float> values;
    } table[] = {
        {3, 0, ParameterId::Quality, {0, 24}},
        {3, 24, ParameterId::Automation, {0, 1}},
        {0, 0, ParameterId::Pitch, {-1, 0}},
        {0, 24, ParameterId::Pitch, {0, 3, -3}},
        {0, 0, ParameterId::Tempo, {0.5f, 1, 3, 1}},
        {3, 0, ParameterId::Algorithm, {AlgorithmId::Standard, AlgorithmId::Smoothed, AlgorithmId::Stretching}},
    };
    for (const auto& [pitch, quality, parameter, values] : table)
    {
        host::CSource source({StereoTones(440, 0, 10)});
        const host::CTimeChain chain =
            MakeChain({"standard", 0.9f, pitch, Layout::FloatStereo, {{ParameterId::Quality, quality}}});
        host::CPlayback playback(chain.Chain(), source);
        host::TAudio output = playback.EmptyOutput();
        for (size_t block = 0; block < 300; ++block)
        {
            // Holds each value for 5 blocks, about 58 ms, then takes the next and starts over
            // after the last. With {0, 24}, blocks 0 to 4 get 0, blocks 5 to 9 get 24 and blocks
            // 10 to 14 get 0 again.
            chain.Set(parameter, values[block / 5 % values.size()]);
            playback.RenderBlock(output, 512);
        }

        // The tone's own steps are up to 0.037 at its highest pitch.
        EXPECT_LT(LargestStep(Channel(output.samples, 0, 0, 10)), 0.045) << "parameter " << parameter;
    }
}

TEST_F(StretchQualitySlow, RestlessAutomationDoesNotPullTheAudioOffItsTimeLine)
{
    // Two points per step of 0.2 s hold the value up to the last frame before the next step, so
    // the curve jumps by an octave within one frame. Step 1 runs from 8820 to 17639 at 12
    // semitones, and step 2 starts at 17640 with 0. The 80 steps cover the 16 source seconds that
    // 20 s of output at tempo 0.8 use up.
    for (int step = 0; step < 80; ++step)
        for (const int frame : {step * kRate / 5, (step + 1) * kRate / 5 - 1})
            standIn.automation.curves[0].push_back({frame, step % 2 ? 12.0f : 0.0f});

    const host::CSource source = ClockSource();
    for (const char* algorithm : {"standard", "smoothed", "stretching"})
    {
        const TStretch stretch{algorithm, 0.8f, 0, Layout::FloatStereo, {{ParameterId::Automation, 1}}};
        EXPECT_NEAR(HeardSeconds(Play(source, stretch, 20)), 16, 0.08) << stretch;
    }
}

TEST_F(StretchQualitySlow, SlicingAndGrainResamplingFollowAutomationAlongTheSource)
{
    standIn.automation.curves[0] = {{0, 0.0f}, {4 * kRate, 12.0f}};
    for (const float algorithm : {AlgorithmId::Slicing, AlgorithmId::GrainResampling})
    {
        const TStretch stretch{
            "standard", 1, 0, Layout::FloatStereo, {{ParameterId::Automation, 1}, {ParameterId::Algorithm, algorithm}}};
        // At source second s the speed is 2^(s / 4), so after t output seconds s is -4 * log2(1 -
        // t * ln 2 / 4), and the ramp gives 300 cents per source second. At 0.75 s that makes
        // about 241 cents, where an even advance through the source would give 225.
        const TStereo output = Play(StereoTones(440, 0, 2), stretch);

        // Both play the source faster as the pitch rises, and so climb the ramp ever faster.
        for (const double at : {0.2, 0.5, 0.75})
            EXPECT_NEAR(Cents(ToneFrequency(Channel(output, 0, at - 0.03, at + 0.03)), 440),
                        -1200 * std::log2(1 - at * std::numbers::ln2 / 4), 5)
                << stretch;
    }
}

TEST_F(StretchQualitySlow, ThePitchFollowsAutomationAndTheLengthStays)
{
    standIn.automation.curves[0] = {{0, 0.0f}, {4 * kRate, 12.0f}};
    host::CSource source({StereoTones(440, 0, 5)});
    source.markers = {{4 * kRate, "Data end"}};
    for (const char* algorithm : {"standard", "smoothed", "stretching"})
        for (const float tempo : {1.0f, 1.25f})
        {
            const TStretch stretch{algorithm, tempo, 0, Layout::FloatStereo, {{ParameterId::Automation, 1}}};
            SCOPED_TRACE(stretch);
            const TStereo output = Play(source, stretch, 5);
            // The curve rises 1200 cents in 4 source seconds, and output second `at` plays source
            // second at * tempo: 0.8 s at tempo 1.25 is source second 1, so 300 cents. The loop
            // ends before source second 3.6 to keep the measuring window clear of the marker at 4.
            for (double at = 0.4; at * tempo < 3.6; at += 0.4)
                EXPECT_NEAR(Cents(ToneFrequency(Channel(output, 0, at - 0.1, at + 0.1)), 440), 300 * at * tempo, 30);

            EXPECT_NEAR(EndOfSound(output), 4 / tempo, 0.2 / tempo);
        }
}
