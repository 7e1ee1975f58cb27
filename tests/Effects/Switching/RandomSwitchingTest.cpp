// A host that throws every switch of the path at random, from the audio thread between blocks and from a window
// thread during them, judged by what it hears. For a longer run set SWITCHING_SECONDS (and SUITE_SECONDS above that);
// to replay from a round, set SWITCHING_SEED. With either of them set, each round prints its seed and settings first.

#include "Support/Environment.h"
#include "Support/Stereo.h"
#include "Support/Windows/MessageBoxes.h"
#include "Support/Windows/StretchFixture.h"
#include "Support/Windows/TempFolder.h"
#include "SwitchJudge.h"

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <memory>

namespace
{
constexpr double kToneSeconds = 30;
/// What the tone without a switch does in its first moments is the engine's start, which is no switch either.
constexpr double kStartSeconds = 0.1;
/// Acts listed after the last that came before a finding.
constexpr int kActsAfterFinding = 2;

/// Rounds that among them throw every switch, with every host answer, layout and kind of block; then one that changes
/// Slicing's pitch while a slice of the old pitch overlaps the next one, one that bypasses the engine while it still
/// plays grains laid before a change of tempo, one that plays Slicing at tempo 2 a fifth down, whose first slices are
/// heard alone before three overlap, one that switches Standard off soon after a change of tempo, and one that swaps
/// the members while the tempo-pitch member is bypassed and ends the bypass right after.
constexpr uint32_t kCheckedSeeds[] = {20,   37,   39,   43,    47,    84,    127,   174,   1286,
                                      1332, 1423, 1518, 72005, 74112, 80292, 93150, 160075};

void Answer(host::CStandInHost& standIn, const THostAnswers& answers)
{
    if (answers.answersNothing)
        standIn.flags.clear();
    if (answers.hides)
        standIn.flags.insert(HOST_FLAG_HIDES_INACTIVE_SUBEFFECT);
    if (!answers.defers)
        standIn.flags.erase(HOST_FLAG_DEFERRED_UPDATES);
}

std::string Describe(const TSwitchRound& round, const TPlayedRound& played, std::vector<TFinding> findings)
{
    std::ranges::sort(findings, {}, &TFinding::frame);
    std::ostringstream text;
    text << round << "\n";
    for (const TFinding& finding : findings)
        text << "  " << finding.text << "\n";

    // The acts up to the last finding, and a few after it.
    int64_t start = 0;
    int lastAct = -1;
    for (const TPlayedBlock& block : played.blocks)
    {
        if (start <= findings.back().frame)
            lastAct = block.act;
        start += block.frames;
    }
    text << "after these acts:\n";
    const int shown = std::min<int>(lastAct + 1 + kActsAfterFinding, static_cast<int>(round.acts.size()));
    for (int index = 0; index < shown; ++index)
    {
        const TAct& act = round.acts[index];
        text << "  " << index << " at " << static_cast<double>(act.atFrame) / round.rate << " s: " << act << "\n";
    }
    return text.str();
}

class RandomSwitching : public testing::Test
{
protected:
    void TearDown() override { EXPECT_EQ(m_boxes.Take(), std::vector<std::string>()); }

    bool RunRound(uint32_t seed) { return RunRound(MakeSwitchRound(seed)); }

    /// Plays the round with the clock and with the tone. Answers whether it held.
    bool RunRound(const TSwitchRound& round)
    {
        host::CStandInHost standIn;
        Answer(standIn, kHostKinds[round.hostKind]);
        const host::CModule& module = ModuleFor(round.hostKind);

        const TSampleLayout stereo = round.floats ? Layout::FloatStereo : Layout::ShortStereo;
        const TSampleLayout mono = round.floats ? Layout::FloatMono : Layout::ShortMono;
        host::CSource clock = ClockSource(round.rate);
        const TPlayedRound heardClock = PlaySwitchRound(round, {module, standIn, clock, stereo, stereo});
        host::CSource tone({StereoTones(kSwitchToneHertz, kSwitchToneHertz, kToneSeconds, round.rate), 2, round.rate});
        const TRoundSetting toneSetting{module, standIn, tone, round.toneInStereo ? stereo : mono, stereo};
        const TPlayedRound heardTone = PlaySwitchRound(round, toneSetting);

        std::map<std::string, float> stepsWithout;
        const auto withoutSwitches = [&](const TPathState& state) {
            std::ostringstream key;
            key << state;
            const auto [known, isNew] = stepsWithout.try_emplace(key.str(), 0.0f);
            if (isNew)
            {
                const TPlayedRound played = PlayWithoutSwitches(round, toneSetting, state);
                std::vector<float> first;
                const auto skipped = static_cast<size_t>(kStartSeconds * round.rate) * played.channels;
                for (size_t index = skipped; index < played.output.size(); index += played.channels)
                    first.push_back(played.output[index]);
                known->second = LargestStep(first);
            }
            return known->second;
        };

        std::vector<TFinding> findings;
        const auto add = [&findings](const char* run, const std::vector<TFinding>& more) {
            for (const TFinding& finding : more)
                findings.push_back({finding.frame, std::string(run) + finding.text});
        };
        std::map<std::string, TWobble> wobbles;
        const TRoundSetting clockSetting{module, standIn, clock, stereo, stereo};
        const auto wobbleWithoutSwitches = [&](const TPathState& state) {
            std::ostringstream key;
            key << state;
            const auto [known, isNew] = wobbles.try_emplace(key.str());
            if (isNew)
                known->second = MeasureWobble(round, PlayWithoutSwitches(round, clockSetting, state));
            return known->second;
        };
        add("clock at ", JudgeTime(round, heardClock, wobbleWithoutSwitches));
        add("clock, ", JudgeSamples(heardClock));
        add("tone at ", JudgeSteps(round, heardTone, withoutSwitches));
        add("tone, ", JudgeSamples(heardTone));
        if (findings.empty())
            return true;
        ADD_FAILURE() << Describe(round, heardClock, std::move(findings));
        return false;
    }

private:
    /// The container asks the host once for all of a module's effects, so each kind of host has a copy of its own.
    const host::CModule& ModuleFor(int hostKind)
    {
        std::unique_ptr<host::CModule>& module = m_modules[hostKind];
        if (!module)
        {
            const std::string name = "Switching" + std::to_string(hostKind) + ".dll";
            module = std::make_unique<host::CModule>(m_folder.CopyBuilt("TempoPitch.dll", name));
        }
        return *module;
    }

    CMessageBoxes m_boxes;
    CTempFolder m_folder;
    std::map<int, std::unique_ptr<host::CModule>> m_modules;
};
} // namespace

TEST_F(RandomSwitching, KeepsThePlaceAndDoesNotClick)
{
    using Clock = std::chrono::steady_clock;
    const auto firstSeed = EnvironmentNumber("SWITCHING_SEED");
    const auto seconds = EnvironmentNumber("SWITCHING_SECONDS");
    if (!firstSeed && !seconds)
    {
        for (const uint32_t seed : kCheckedSeeds)
            RunRound(seed);
        return;
    }

    const auto end = Clock::now() + std::chrono::seconds(seconds.value_or(0));
    std::vector<uint32_t> failing;
    uint32_t rounds = 0;
    for (; rounds == 0 || Clock::now() < end; ++rounds)
    {
        const uint32_t seed = firstSeed.value_or(1000) + rounds;
        std::cout << MakeSwitchRound(seed) << std::endl;
        if (!RunRound(seed))
            failing.push_back(seed);
    }
    std::cout << rounds << " rounds, " << failing.size() << " failed:";
    for (const uint32_t seed : failing)
        std::cout << " " << seed;
    std::cout << "\n";
}

// A bypass of an engine keeps the grains that it laid at the old pace playing for a while; a selection of the other
// member right after it plays none of them, where the host that hides the other member may find that one switched on.
TEST_F(RandomSwitching, PlaysNoneOfTheGrainsLaidBeforeABypassOnceTheOtherMemberIsChosen)
{
    constexpr int kRate = 44100;
    constexpr int kHidesKind = 3;
    static_assert(kHostKinds[kHidesKind].hides);
    for (const int algorithm : {AlgorithmId::Standard, AlgorithmId::Smoothed})
    {
        SCOPED_TRACE(testing::Message() << "algorithm " << algorithm);
        TSwitchRound round;
        round.rate = kRate;
        round.hostKind = kHidesKind;
        round.blockFrames = 512;
        round.start.tempo = 2;
        round.start.algorithm = algorithm;
        round.start.highQuality = false;
        round.frames = 2 * kRate;
        round.acts = {{Act::Bypass, 1, 0, false, kRate * 6 / 10}, {Act::Selection, 1, 0, false, kRate * 3 / 4}};
        EXPECT_TRUE(RunRound(round));
    }
}

// An engine that a bypass keeps going lays its grains at the pace of its input. Once the bypass ends they play out
// before the member's own pace is heard, as after any change of pace, and the place is kept all the same.
TEST_F(RandomSwitching, PlaysOutTheGrainsLaidDuringABypassOnceItEnds)
{
    constexpr int kRate = 22050;
    for (const int algorithm : {AlgorithmId::Standard, AlgorithmId::Smoothed})
        for (const int blockFrames : {512, 4096})
        {
            SCOPED_TRACE(testing::Message() << "algorithm " << algorithm << ", blocks of " << blockFrames);
            TSwitchRound round;
            round.rate = kRate;
            round.blockFrames = blockFrames;
            round.start.tempo = 0.5f;
            round.start.algorithm = algorithm;
            round.frames = 3 * kRate;
            round.acts = {{Act::Bypass, 1, 0, false, kRate * 6 / 10}, {Act::Bypass, 0, 0, false, kRate * 13 / 10}};
            EXPECT_TRUE(RunRound(round));
        }
}
