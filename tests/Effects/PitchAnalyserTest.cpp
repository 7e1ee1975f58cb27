/*
 * Runs the pitch analysis of the tempo and pitch effect over synthetic 220 Hz tones and checks the
 * records it writes into a host pitch table. Each test builds its audio in memory, and the fixture
 * wraps it as an audio file, runs the analyser over a frame range and hands back the result of the
 * run. Progress values collect in a namespace variable that the callbacks share with the tests.
 */
#include "Support/Stereo.h"
#include "Support/Voices.h"
#include "Support/Windows/ModuleFixture.h"
#include "host/AudioFile.h"
#include "host/Program/PitchTable.h"

namespace
{
// Lives outside the fixture because the callbacks are lambdas without captures; the fixture
// constructor empties it so no values carry over between tests.
std::vector<float> g_progress;

/// The tone is in channel 0, and for two channels in both; the others hold another.
host::TAudio MakeTone(double seconds, int channels, int sampleRate)
{
    const std::vector<float> tone = TVoice{.pitch = SteadyPitch(220), .sampleRate = sampleRate}.Render(seconds);
    const std::vector<float> other =
        TVoice{.pitch = SteadyPitch(channels > 2 ? 317 : 220), .sampleRate = sampleRate}.Render(seconds);
    host::TAudio audio{{}, channels, sampleRate};
    for (size_t frame = 0; frame < tone.size(); ++frame)
    {
        audio.samples.push_back(tone[frame]);
        // Mono inserts zero copies here, while three channels get two samples of the 317 Hz tone,
        // so mixing the channels would disturb the measured pitch.
        audio.samples.insert(audio.samples.end(), channels - 1, other[frame]);
    }
    return audio;
}

void ExpectTone(std::span<const TPitchAnalysisRecord> records, int64_t first, int64_t end, int sampleRate)
{
    // A failed ASSERT leaves only this helper, but that is enough to protect records[0] and back()
    // from an empty span.
    ASSERT_FALSE(records.empty());
    EXPECT_EQ(records[0].frequency, 0);
    EXPECT_NEAR(records[0].position, first, sampleRate / 20);

    // Skips a sixth of a second at both ends. For frames 0 to 40000 at 44100 Hz the margin is
    // 7350, leaving 25300 frames or about 126 periods.
    const int margin = sampleRate / 6;
    int periods = 0;
    for (const TPitchAnalysisRecord& record : records)
    {
        if (record.position < first + margin || record.position >= end - margin)
            continue;
        ASSERT_TRUE(record.voiced) << record.position;
        ASSERT_NEAR(Cents(record.frequency, 220), 0, 5) << record.position;
        ASSERT_NEAR(record.amplitude, 0.5, 0.01) << record.position;
        ++periods;
    }
    EXPECT_NEAR(periods, 220.0 * (end - first - 2 * margin) / sampleRate, 1);
    EXPECT_FALSE(records.back().voiced);
}

class PitchAnalyser : public CModuleFixture
{
protected:
    PitchAnalyser() { g_progress.clear(); }
    // The analyser goes back to the effect that created it, while that member is still alive.
    ~PitchAnalyser() override { effect->DeleteAnalysis(analyser); }

    bool Analyse(const host::TAudio& audio, int64_t first = 0, int64_t end = INT64_MAX)
    {
        const host::CAudioFile file(standIn, audio);
        const bool done = analyser->Run({file.Description(), first, end, &table.target});
        // Holds after refused and cancelled runs too: no reader may stay open.
        EXPECT_EQ(file.OpenReaders(), 0u);
        return done;
    }

    host::TEffectPtr effect = Create(EffectId::TempoPitch);
    // Must stay declared after effect, which its initializer uses.
    IAEAnalyse* analyser = effect->CreateAnalysis(kPitchAnalysis);
    host::CPitchTable table;
};
} // namespace

TEST_F(PitchAnalyser, RecordsEachPeriodAndReportsProgress)
{
    analyser->SetProgressCallback([](float fraction) { g_progress.push_back(fraction); });
    // The negative start is expected to act as frame 0.
    ASSERT_TRUE(Analyse(MakeTone(1, 2, 44100), -5, 40000));
    EXPECT_EQ(g_progress, (std::vector{0.4f, 0.8f, 1.0f}));
    ExpectTone(table.Records(), 0, 40000, 44100);
}

TEST_F(PitchAnalyser, AppendsFurtherRunsOfAnyRateRangeAndChannelCount)
{
    table.SetParameterValueByID(table.kCountId, 2.6f, false);
    ASSERT_TRUE(Analyse(MakeTone(0.8, 1, 22050)));
    const std::vector<TPitchAnalysisRecord> first = table.Records();
    // The count of 2.6 is taken as 3, so new records start at index 3.
    ExpectTone(std::span(first).subspan(3), 0, 17640, 22050);

    ASSERT_TRUE(Analyse(MakeTone(1.5, 3, 96000), 70000));
    const std::vector<TPitchAnalysisRecord> both = table.Records();
    ExpectTone(std::span(both).subspan(first.size()), 70000, 144000, 96000);
}

TEST_F(PitchAnalyser, StopsWhenCancelled)
{
    analyser->SetProgressCallback([](float fraction) { g_progress.push_back(fraction); });
    // Turns false after the first progress value, so exactly one is recorded.
    analyser->SetContinueCallback([] { return g_progress.empty(); });
    EXPECT_FALSE(Analyse(MakeTone(1, 2, 44100)));
    EXPECT_EQ(g_progress.size(), 1u);
}

TEST_F(PitchAnalyser, RefusesWhatItCannotReadOrWrite)
{
    const host::TAudio audio = MakeTone(0.1, 2, 44100);
    EXPECT_EQ(effect->CreateAnalysis(kPitchAnalysis + 1), nullptr);
    // Starting at the frame count leaves nothing to analyse.
    EXPECT_FALSE(Analyse(audio, audio.Frames()));
    EXPECT_FALSE(Analyse(MakeTone(0.01, 33, 44100)));
    {
        const host::CAudioFile file(standIn, audio);
        EXPECT_FALSE(analyser->Run({file.Description(), 0, 100, nullptr}));
        EXPECT_FALSE(analyser->Run({TAESourceDesc{44100, 0, 2, 0, 100, 0, 0}, 0, 100, &table.target}));
        standIn.Offer<IHostAudioSource>(nullptr);
        EXPECT_FALSE(analyser->Run({file.Description(), 0, 100, &table.target}));
    }
    table.target.bufferId = 77;
    EXPECT_FALSE(Analyse(audio));
    EXPECT_TRUE(table.Records().empty());
}
