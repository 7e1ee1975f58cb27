#include "AudioEffects/Chain/SubEffectSwitch.h"
#include "Support/Stereo.h"
#include "Support/Windows/ModuleFixture.h"
#include "Support/Windows/StretchFixture.h"
#include "Support/Windows/TempFolder.h"
#include "host/Playback.h"
#include "host/TimeChain.h"

#include <TempoPitch/TimeParameters.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <functional>
#include <future>
#include <numbers>
#include <optional>
#include <thread>

namespace
{
double Hertz(const host::TAudio& audio)
{
    return ToneFrequency(Channel(audio.samples, 0, 0.0, audio.Seconds()));
}

/// The index of the parameter with the id, as a host that sets values by index finds it; -1 for none.
int IndexOfParameter(IAudioEffect& effect, int id)
{
    for (int index = 0;; ++index)
    {
        const int found = effect.GetParameterID(index);
        if (found == id)
            return index;
        if (found <= 0)
            return -1;
    }
}

class Container : public CModuleFixture
{
protected:
    /// The container asks the host for its flags once, so a test sets them first.
    IAudioEffect& Build(const char* algorithm, float tempo)
    {
        chain.emplace(freshModule, standIn, host::FindAlgorithm(algorithm));
        chain->Set(ParameterId::Tempo, tempo);
        return chain->Container();
    }

    IAudioEffect& Member(TEffectID id) { return *chain->Container().FindEffect(id, 0); }

    void InstallSiblings()
    {
        folder.CopyBuilt("fixtures\\Specialist.dll", "TempoPitchMulti.dll");
        folder.CopyBuilt("fixtures\\Specialist.dll", "TempoPitchResynth.dll");
        standIn.moduleFolder = folder.Path();
    }

    std::vector<float> FirstFrame()
    {
        std::vector<float> samples = host::CPlayback(chain->Chain(), source).Render(512).samples;
        samples.resize(2);
        return samples;
    }

    CTempFolder folder;
    /// A copy of its own, which remembers no other test's host.
    host::CModule freshModule{folder.CopyBuilt("TempoPitch.dll", "TempoPitch.dll")};
    host::CSource source{{StereoTones(440, 440, 2.0)}};
    std::optional<host::CTimeChain> chain;
};
} // namespace

TEST_F(Container, CarriesTheFactorOverWhenSwitchedDuringPlay)
{
    IAudioEffect& container = Build("standard", 1.5f);
    source.looped = true;
    host::CPlayback playback(chain->Chain(), source);
    playback.Render(8192);
    EXPECT_NEAR(Hertz(playback.Render(11025)), 440, 1);

    container.SetParameterValueByID(ParameterId::EffectSelection, 1.0f, true);
    playback.Render(512);
    EXPECT_NEAR(Hertz(playback.Render(11025)), 660, 1);
    EXPECT_FALSE(Member(EffectId::TempoPitch).IsEnabled());
    EXPECT_TRUE(chain->Chain().CheckStateFlag(StateFlag::MembersSwitched));
    EXPECT_EQ(container.GetEffectCount(), 2);
}

TEST_F(Container, SwitchesWithTheNextBlockOrAtOnceAsTheHostWants)
{
    for (const bool deferred : {true, false})
    {
        if (!deferred)
            standIn.flags.erase(HOST_FLAG_DEFERRED_UPDATES);
        const host::CModule copy(folder.CopyBuilt("TempoPitch.dll", deferred ? "Deferred.dll" : "AtOnce.dll"));
        const host::CTimeChain playing(copy, standIn, host::FindAlgorithm("standard"));
        playing.Set(ParameterId::Tempo, 2.0f);
        host::CPlayback playback(playing.Chain(), source);
        playback.Render(512);

        playing.Container().SetParameterValueByID(ParameterId::EffectSelection, 1.0f, true);
        EXPECT_EQ(playing.Active().IsEnabled(), !deferred);
        playback.Render(512);
        EXPECT_TRUE(playing.Active().IsEnabled());
        EXPECT_NEAR(playing.Active().GetParameterValueByID(ParameterId::Pitch), 12.0, 1e-4);
    }
}

TEST_F(Container, HidesTheMemberThatIsNotSelectedWhenTheHostWantsThat)
{
    standIn.flags.insert(HOST_FLAG_HIDES_INACTIVE_SUBEFFECT);
    IAudioEffect& container = Build("standard", 2.0f);
    EXPECT_EQ(container.Command(3, nullptr), AE_CHANGED);
    EXPECT_EQ(container.Command(3, nullptr), AE_OK);

    container.SetParameterValueByID(ParameterId::EffectSelection, 1.0f, true);
    EXPECT_TRUE(Member(EffectId::TempoPitch).TestEffectFlags(EffectFlag::Hidden));
    EXPECT_FALSE(Member(EffectId::Resample).TestEffectFlags(EffectFlag::Hidden));
    EXPECT_TRUE(Member(EffectId::Resample).IsEnabled());
}

TEST_F(Container, FindsAndRepairsWrongSwitches)
{
    IAudioEffect& container = Build("standard", 2.0f);
    Member(EffectId::Resample).SetEnabled(true);
    EXPECT_EQ(container.ValidateSubEffects(true), AE_ERR_SELECTION_CONFLICT);
    Member(EffectId::TempoPitch).SetEnabled(false);
    EXPECT_EQ(container.ValidateSubEffects(false), AE_ERR_SELECTION_CONFLICT);
    EXPECT_EQ(container.ValidateSubEffects(true), AE_OK);
    EXPECT_TRUE(Member(EffectId::TempoPitch).IsEnabled());
    EXPECT_FALSE(Member(EffectId::Resample).IsEnabled());
}

TEST_F(Container, HasASiblingCalculateAndReportsItsFallback)
{
    InstallSiblings();
    Build("universal-hq", 1.5f);
    Member(EffectId::UniversalHq);
    chain->Set(ParameterId::Pitch, 3.0f);
    EXPECT_EQ(FirstFrame(), (std::vector{152.5f, 3.0f}));

    host::CPlayback playback(chain->Chain(), source);
    std::vector<uint8_t> block(4096);
    chain->Set(ParameterId::Tempo, 5.0f);
    EXPECT_EQ(playback.Calculate(block), AE_ERR_ALGORITHM_FALLBACK);
    EXPECT_EQ(playback.Calculate(block), AE_OK);
    EXPECT_EQ(standIn.FallbackMessages(), (std::vector<host::TFallbackMessage>{{HOST_MSG_ALGORITHM_FALLBACK, {5, 0}}}));
    EXPECT_FALSE(Member(EffectId::UniversalHq).IsEnabled());
}

TEST_F(Container, RendersWithResynthesisOnlyWhenItHasThatMember)
{
    InstallSiblings();
    standIn.flags.insert(HOST_FLAG_RENDERING);
    standIn.settings.SetFlag(HOST_SETTINGS_GROUP_GLOBAL_OPTIONS, HOST_OPTION_RENDER_WITH_RESYNTH, true);
    Build("universal-hq", 1.5f);
    Member(EffectId::UniversalHq);
    EXPECT_EQ(FirstFrame()[0], 152.5f);
    Member(EffectId::Resynthesis);
    EXPECT_EQ(FirstFrame()[0], 153.5f);
}

TEST_F(Container, IsWorkedThroughTheSubEffectSwitch)
{
    IAudioEffect& container = Build("standard", 2.0f);
    const CSubEffectSwitch members(&container);
    EXPECT_FALSE(members.SyncResample());
    EXPECT_TRUE(members.SelectResample());
    EXPECT_EQ(members.GetActive(), &Member(EffectId::Resample));
    EXPECT_EQ(members.GetSubEffectFactor(SubEffect::Active), 0.5);

    Member(EffectId::TempoPitch).SetEnabled(true);
    members.SetSubEffectFactor(SubEffect::Resample, 4.0f, true);
    EXPECT_TRUE(members.SyncResample());
    EXPECT_FALSE(Member(EffectId::TempoPitch).IsEnabled());
    EXPECT_EQ(members.GetSubEffectFactor(SubEffect::Active), 4.0);

    container.SetParameterValueByID(ParameterId::EffectSelection, 0.5f, false);
    EXPECT_EQ(members.GetActive(), nullptr);
}

TEST_F(Container, ChoosingWhatIsChosenChangesNothing)
{
    standIn.flags.erase(HOST_FLAG_IGNORE_ALL_PARAMS_NOTIFY);
    const auto play = [&](const char* algorithm, bool repeat) {
        const host::CTimeChain time(freshModule, standIn, host::FindAlgorithm(algorithm));
        time.Set(ParameterId::Tempo, 1.5f);
        host::CSource tone{{StereoTones(440, 440, 2.0)}};
        host::CPlayback playback(time.Chain(), tone);
        playback.Render(4096);
        if (repeat)
        {
            time.Container().OnParameterChanged(ParameterId::EffectSelection);
            time.Container().OnParameterChanged(kAllParameters);
        }
        return playback.Render(8192).samples;
    };

    for (const char* algorithm : {"standard", "resample"})
        EXPECT_EQ(play(algorithm, true), play(algorithm, false)) << algorithm;
}

// A host that hides the other member shows the one in force, which the user may have switched off: a repeated
// selection leaves it as it is, and once it is on again it plays its own tempo.
TEST_F(Container, ChoosingWhatIsChosenKeepsTheMemberThatTheHostShows)
{
    standIn.flags.insert(HOST_FLAG_HIDES_INACTIVE_SUBEFFECT);
    const auto play = [&](const char* algorithm, bool repeat) {
        const host::CTimeChain time(freshModule, standIn, host::FindAlgorithm(algorithm));
        time.Set(ParameterId::Tempo, 1.5f);
        time.Container().Command(3, nullptr);
        host::CSource tone{{StereoTones(440, 440, 2.0)}};
        host::CPlayback playback(time.Chain(), tone);
        playback.Render(4096);
        time.Active().SetEnabled(false);
        playback.Render(4096);
        if (repeat)
        {
            EXPECT_EQ(time.Container().Command(1, nullptr), AE_OK);
        }
        time.Active().SetEnabled(true);
        EXPECT_EQ(time.Active().GetParameterValueByID(ParameterId::Tempo), 1.5) << algorithm;
        return playback.Render(8192).samples;
    };

    for (const char* algorithm : {"standard", "resample"})
        EXPECT_EQ(play(algorithm, true), play(algorithm, false)) << algorithm;
}

// The member in force that the host switched off is still the one in force while the other is off as well: a
// selection that comes back to it before the next block, or a repeated one, leaves it its own tempo, not the stale
// factor of the other, which would have it pass its input through once it is on again.
TEST_F(Container, ChoosingWhatIsChosenKeepsTheTempoOfTheMemberThatTheHostSwitchedOff)
{
    enum class Repeat
    {
        Command,
        RoundTrip,
    };
    struct TCase
    {
        bool hidesInactive;
        Repeat repeat;
    };
    for (const auto [hidesInactive, repeat] : {TCase{false, Repeat::Command}, TCase{false, Repeat::RoundTrip},
                                               TCase{true, Repeat::Command}, TCase{true, Repeat::RoundTrip}})
    {
        if (hidesInactive)
            standIn.flags.insert(HOST_FLAG_HIDES_INACTIVE_SUBEFFECT);
        else
            standIn.flags.erase(HOST_FLAG_HIDES_INACTIVE_SUBEFFECT);
        CTempFolder caseFolder;
        host::CModule module(caseFolder.CopyBuilt("TempoPitch.dll", "TempoPitch.dll"));
        const auto play = [&](const char* algorithm, bool repeats) {
            const host::CTimeChain time(module, standIn, host::FindAlgorithm(algorithm));
            time.Set(ParameterId::Tempo, 0.5f);
            if (hidesInactive)
                time.Container().Command(3, nullptr);
            IAudioEffect& container = time.Container();
            const float selection = static_cast<float>(container.GetParameterValueByID(ParameterId::EffectSelection));
            host::CSource tone{{StereoTones(440, 440, 2.0)}};
            host::CPlayback playback(time.Chain(), tone);
            playback.Render(4096);
            time.Active().SetEnabled(false);
            playback.Render(4096);
            if (repeats && repeat == Repeat::Command)
            {
                EXPECT_EQ(container.Command(1, nullptr), AE_OK);
            }
            if (repeats && repeat == Repeat::RoundTrip)
            {
                container.SetParameterValueByID(ParameterId::EffectSelection, 1 - selection, true);
                container.SetParameterValueByID(ParameterId::EffectSelection, selection, true);
            }
            playback.Render(4096);
            time.Active().SetEnabled(true);
            EXPECT_EQ(time.Active().GetParameterValueByID(ParameterId::Tempo), 0.5) << algorithm;
            return playback.Render(8192).samples;
        };

        for (const char* algorithm : {"standard", "resample"})
            EXPECT_EQ(play(algorithm, true), play(algorithm, false))
                << algorithm << ", hides " << hidesInactive << ", repeat " << static_cast<int>(repeat);
    }
}

// A host that hides the other member hides the one in force as soon as it chooses the other, and may choose it again
// before the next block makes the switch: then no switch is made, and the member in force keeps its own tempo and
// bypass, not the stale ones of the member that never took over, whichever of the two it is.
TEST_F(Container, KeepsTheMemberInForceThatTheHostHidAcrossARoundTripThatNoBlockSaw)
{
    standIn.flags.insert(HOST_FLAG_HIDES_INACTIVE_SUBEFFECT);
    const auto play = [&](const char* algorithm, bool bypassed, bool tripped) {
        const bool grains = std::string_view(algorithm) == "grain resampling";
        const host::CTimeChain time(freshModule, standIn, host::FindAlgorithm(grains ? "standard" : algorithm));
        if (grains)
            time.Set(ParameterId::Algorithm, static_cast<float>(AlgorithmId::GrainResampling));
        time.Set(ParameterId::Tempo, 0.5f);
        IAudioEffect& container = time.Container();
        container.Command(3, nullptr);
        const float selection = static_cast<float>(container.GetParameterValueByID(ParameterId::EffectSelection));
        host::CSource tone{{StereoTones(440, 440, 2.0)}};
        host::CPlayback playback(time.Chain(), tone);
        playback.Render(4096);
        IAudioEffect& inForce = time.Active();
        inForce.SetBypassed(bypassed);
        playback.Render(512);
        if (tripped)
        {
            std::jthread([&] {
                container.SetParameterValueByID(ParameterId::EffectSelection, 1 - selection, true);
            }).join();
            inForce.AddEffectFlags(EffectFlag::Hidden);
            container.SetParameterValueByID(ParameterId::EffectSelection, selection, true);
        }
        const std::vector<float> samples = playback.Render(8192).samples;
        EXPECT_EQ(time.Active().GetParameterValueByID(ParameterId::Tempo), 0.5);
        EXPECT_EQ(time.Active().IsBypassed(), bypassed);
        EXPECT_FALSE(time.Active().TestEffectFlags(EffectFlag::Hidden));
        return samples;
    };

    for (const char* algorithm : {"standard", "grain resampling", "resample"})
        for (const bool bypassed : {false, true})
        {
            SCOPED_TRACE(testing::Message() << algorithm << (bypassed ? ", bypassed" : ""));
            EXPECT_EQ(play(algorithm, bypassed, true), play(algorithm, bypassed, false));
        }
}

TEST_F(Container, ARepeatedSelectionStillBringsTheSpecialistsInStep)
{
    InstallSiblings();
    IAudioEffect& container = Build("universal-hq", 1.0f);
    IAudioEffect& specialist = Member(EffectId::UniversalHq);
    for (const int id : {ParameterId::ByAutoPatcher, ParameterId::PatchedMarkers})
    {
        Member(EffectId::TempoPitch).SetParameterValueByID(id, 1.0f, /*notify*/ false);
        EXPECT_EQ(container.Command(1, nullptr), AE_OK);
        EXPECT_EQ(specialist.GetParameterValueByID(id), 1.0) << "parameter " << id;
        EXPECT_TRUE(Member(EffectId::TempoPitch).IsEnabled());
    }
}

TEST_F(Container, ComesBackFromItsSettingsBlockOnTheMemberThatWasOn)
{
    struct TCase
    {
        const char* algorithm;
        bool storesChain; ///< Else the container alone.
        double hertz;
    };
    for (const auto [algorithm, storesChain, hertz] :
         {TCase{"resample", false, 660}, TCase{"resample", true, 660}, TCase{"standard", true, 440}})
    {
        const host::CTimeChain stored(freshModule, standIn, host::FindAlgorithm(algorithm));
        stored.Set(ParameterId::Tempo, 1.5f);
        const host::CTimeChain restored(freshModule, standIn,
                                        host::CTimeChain::Settings(storesChain ? stored.Chain() : stored.Container()));

        const double selection = stored.Container().GetParameterValueByID(ParameterId::EffectSelection);
        EXPECT_EQ(restored.Container().GetParameterValueByID(ParameterId::EffectSelection), selection) << algorithm;
        EXPECT_EQ(restored.Container().ValidateSubEffects(false), AE_OK);
        source.looped = true;
        host::CPlayback playback(restored.Chain(), source);
        playback.Render(8192);
        EXPECT_NEAR(Hertz(playback.Render(11025)), hertz, 1) << algorithm;
    }
}

TEST_F(Container, LeavesASwitchThatARunningBlockWouldHoldUpToTheNextBlock)
{
    standIn.flags.erase(HOST_FLAG_DEFERRED_UPDATES);
    IAudioEffect& container = Build("standard", 1.5f);
    source.looped = true;
    host::CPlayback playback(chain->Chain(), source);
    playback.Render(8192);

    std::promise<void> pulling;
    std::promise<void> released;
    std::atomic<bool> held = false;
    source.beforePull = [&] {
        if (held.exchange(true))
            return;
        pulling.set_value();
        released.get_future().wait();
    };
    std::jthread audio([&] { playback.Render(512); });
    const bool blockRuns = pulling.get_future().wait_for(std::chrono::seconds(5)) == std::future_status::ready;

    const auto start = std::chrono::steady_clock::now();
    container.SetParameterValueByID(ParameterId::EffectSelection, 1.0f, true);
    const std::chrono::duration<double> waited = std::chrono::steady_clock::now() - start;
    const bool switchedDuringBlock = !Member(EffectId::TempoPitch).IsEnabled();
    released.set_value();
    audio.join();

    // The block is held until the switch returns, so a switch that waited for it would wait out the stream's claim, a
    // second by the clock.
    ASSERT_TRUE(blockRuns);
    EXPECT_LT(waited.count(), 0.5) << "seconds that the switch took";
    EXPECT_FALSE(switchedDuringBlock);
    playback.Render(512);
    EXPECT_FALSE(Member(EffectId::TempoPitch).IsEnabled());
    EXPECT_NEAR(Hertz(playback.Render(11025)), 660, 1);
}

TEST_F(Container, KeepsAMemberOnAcrossATripWhenTheHostHidesTheOther)
{
    standIn.flags.insert(HOST_FLAG_HIDES_INACTIVE_SUBEFFECT);
    struct TCase
    {
        float tempo;
        float pitch;
        bool hidesFirst; ///< The host has the container hide the member that is not selected before play.
    };
    constexpr int kBlock = 512;
    constexpr int kRate = 44100;
    for (const auto [tempo, pitch, hidesFirst] : {TCase{0.8f, 0, false}, TCase{1.25f, -5, false}, TCase{1, 7, true}})
    {
        SCOPED_TRACE(testing::Message() << "tempo " << tempo << ", pitch " << pitch << (hidesFirst ? ", hidden" : ""));
        const auto play = [&](host::CSource played) {
            IAudioEffect& container = Build("standard", tempo);
            chain->Set(ParameterId::Pitch, pitch);
            if (hidesFirst)
                container.Command(3, nullptr);
            host::CPlayback playback(chain->Chain(), played, {Layout::FloatStereo, Layout::FloatStereo, kBlock});
            host::TAudio output = playback.EmptyOutput();
            const auto at = [&](double seconds) { return EndsBeforeBlockAt(output.Frames(), seconds, kBlock); };
            while (output.Frames() < 7 * kRate)
            {
                if (at(3) || at(4))
                    container.SetParameterValueByID(ParameterId::EffectSelection, at(3) ? 1.0f : 0.0f, true);
                playback.RenderBlock(output, kBlock);
            }
            return output;
        };

        // Both members play the source at the tempo.
        const TClockErrors errors = MeasureClock(play(ClockSource()).samples, kBlock, tempo, 2.5);
        EXPECT_LT(std::abs(errors.largestJump), 0.05) << "seconds in one block";
        EXPECT_LT(std::abs(errors.drift), 0.05) << "seconds";
        EXPECT_TRUE(Member(EffectId::TempoPitch).IsEnabled());

        const host::TAudio tone = play(host::CSource({StereoTones(440, 0, 12)}));
        EXPECT_NEAR(ToneFrequency(Channel(tone.samples, 0, 5, 7)), 440 * std::exp2(pitch / 12.0), 1) << "Hz";
    }
}

// The host shows the member that the selection chooses and leaves its switches to the container, which leaves it off
// while it is neutral: once it has a tempo or pitch, it plays them, from the place heard.
TEST_F(Container, SwitchesOnTheShownMemberThatASwitchLeftNeutralOnceItHasSomethingToDo)
{
    standIn.flags.insert(HOST_FLAG_HIDES_INACTIVE_SUBEFFECT);
    struct TCase
    {
        bool resamples; ///< Else the selection goes to the resample member and back.
        float tempo;
        float pitch; ///< Of the tempo-pitch member.
        bool resampleFirst;
    };
    constexpr int kBlock = 512;
    constexpr int kRate = 44100;
    for (const auto [resamples, tempo, pitch, resampleFirst] :
         {TCase{true, 0.8f, 0, false}, TCase{true, 1.25f, 0, true}, TCase{false, 0.8f, 0, false},
          TCase{false, 1.25f, 5, true}, TCase{false, 1, -7, false}})
    {
        SCOPED_TRACE(testing::Message() << (resamples ? "resample" : "tempo-pitch") << ", tempo " << tempo << ", pitch "
                                        << pitch << (resampleFirst ? ", resample first" : ""));
        const TEffectID shown = resamples ? EffectId::Resample : EffectId::TempoPitch;
        const auto play = [&](host::CSource played) {
            IAudioEffect& container = Build("standard", 1);
            if (resampleFirst)
                PutResampleFirst(container);
            host::CPlayback playback(chain->Chain(), played, {Layout::FloatStereo, Layout::FloatStereo, kBlock});
            host::TAudio output = playback.EmptyOutput();
            const auto at = [&](double seconds) { return EndsBeforeBlockAt(output.Frames(), seconds, kBlock); };
            while (output.Frames() < 7 * kRate)
            {
                if (at(1) || (!resamples && at(2)))
                    container.SetParameterValueByID(ParameterId::EffectSelection, at(1) ? 1.0f : 0.0f, true);
                if (at(3))
                {
                    EXPECT_FALSE(Member(shown).IsEnabled()) << "while it has nothing to do";
                    Member(shown).SetParameterValueByID(ParameterId::Tempo, tempo, true, true);
                    if (pitch != 0)
                        Member(shown).SetParameterValueByID(ParameterId::Pitch, pitch, true, true);
                }
                playback.RenderBlock(output, kBlock);
            }
            EXPECT_TRUE(Member(shown).IsEnabled());
            return output;
        };

        // From the block in which it starts.
        const TClockErrors errors = MeasureClock(play(ClockSource()).samples, kBlock, tempo, 3.0);
        EXPECT_LT(std::abs(errors.largestJump), 0.03) << "seconds in one block";
        EXPECT_LT(std::abs(errors.drift), 0.03) << "seconds";

        const host::TAudio tone = play(host::CSource({StereoTones(440, 0, 12)}));
        const double heard = 440 * (resamples ? tempo : std::exp2(pitch / 12.0));
        EXPECT_NEAR(ToneFrequency(Channel(tone.samples, 0, 4, 6)), heard, 1) << "Hz";
    }
}

// A window thread that toggles the selection there and back while blocks play may be overtaken by a block between its
// two calls: the block begins while the other member is chosen and makes the switch once this one is chosen again, so
// that no switch is made. The member left neutral is still the one in force, and a tempo given it must be heard.
TEST_F(Container, WakesTheShownMemberLeftNeutralAfterAnotherThreadSwitchesThereAndBack)
{
    standIn.flags.insert(HOST_FLAG_HIDES_INACTIVE_SUBEFFECT);
    constexpr int kBlock = 512;
    constexpr int kRate = 44100;
    constexpr int kRounds = 70;
    constexpr int kToggledBlocks = 12;
    constexpr int kSettleBlocks = 4;
    constexpr int kMeasuredBlocks = 20;
    constexpr float kTempo = 0.8f;
    IAudioEffect& container = Build("standard", 1);
    IAudioEffect& tempoPitch = Member(EffectId::TempoPitch);
    host::CSource clock = ClockSource();
    host::CPlayback playback(chain->Chain(), clock, {Layout::FloatStereo, Layout::FloatStereo, kBlock});
    host::TAudio output = playback.Render(kRate / 2, kBlock);
    const auto heard = [&output] { return HeardSeconds(std::span(output.samples).last(2 * kBlock)); };

    int slow = 0; ///< Rounds in which the tempo given was not heard.
    for (int round = 0; round < kRounds; ++round)
    {
        tempoPitch.SetParameterValueByID(ParameterId::Tempo, 1, true, true);
        {
            // Each pair of calls ends on the tempo-pitch member.
            std::jthread window([&](std::stop_token stop) {
                while (!stop.stop_requested())
                    for (const float selection : {1.0f, 0.0f})
                        container.SetParameterValueByID(ParameterId::EffectSelection, selection, true);
            });
            for (int block = 0; block < kToggledBlocks; ++block)
                playback.RenderBlock(output, kBlock);
        }
        playback.RenderBlock(output, kBlock);

        tempoPitch.SetParameterValueByID(ParameterId::Tempo, kTempo, true, true);
        for (int block = 0; block < kSettleBlocks; ++block)
            playback.RenderBlock(output, kBlock);
        const double from = heard();
        for (int block = 0; block < kMeasuredBlocks; ++block)
            playback.RenderBlock(output, kBlock);
        const double pace = (heard() - from) * kRate / (kMeasuredBlocks * kBlock);
        if (std::abs(pace - kTempo) > 0.12)
            ADD_FAILURE() << "round " << round << ": the source plays at " << pace << ", not at " << kTempo;
        slow += std::abs(pace - kTempo) > 0.12 ? 1 : 0;
    }
    EXPECT_EQ(slow, 0) << "of " << kRounds << " rounds";
}

// A member left neutral that wakes in a block whose first fills fail has no input to fade in from before it plays: its
// engine fades in from the input that it pulls then, and does not cut into the tone that passed through.
TEST_F(Container, WakesTheShownMemberWithoutAClickWhenItsFirstFillsFail)
{
    standIn.flags.insert(HOST_FLAG_HIDES_INACTIVE_SUBEFFECT);
    struct TCase
    {
        bool resamples; ///< Else the selection goes to the resample member and back.
        float tempo;    ///< At most 1: the tone that passed through has the steepest slope.
        int rate;
        int failingFills;
    };
    constexpr int kBlock = 512;
    for (const auto [resamples, tempo, rate, failingFills] :
         {TCase{true, 0.93f, 44100, 0}, TCase{true, 0.93f, 44100, 2}, TCase{true, 0.93f, 96000, 2},
          TCase{true, 0.8f, 96000, 3}, TCase{false, 0.8f, 96000, 2}})
    {
        SCOPED_TRACE(testing::Message() << (resamples ? "resample" : "tempo-pitch") << ", tempo " << tempo << ", "
                                        << rate << " Hz, " << failingFills << " failing fills");
        const TEffectID shown = resamples ? EffectId::Resample : EffectId::TempoPitch;
        IAudioEffect& container = Build("standard", 1);
        Member(EffectId::Resample).SetParameterValueByID(ParameterId::HqGrainResampling, 1.0f, true);
        host::CSource tone({StereoTones(440, 0, 6, rate)});
        int failing = 0;
        tone.beforePull = [&] {
            tone.failing = failing > 0;
            failing -= tone.failing ? 1 : 0;
        };
        host::CPlayback playback(chain->Chain(), tone, {Layout::FloatStereo, Layout::FloatStereo, kBlock});
        host::TAudio output = playback.EmptyOutput();
        const auto at = [&](double seconds) { return EndsBeforeBlockAt(output.Frames(), seconds, kBlock, rate); };
        while (output.Frames() < 4 * rate)
        {
            if (at(1) || (!resamples && at(2)))
                container.SetParameterValueByID(ParameterId::EffectSelection, at(1) ? 1.0f : 0.0f, true);
            if (at(3))
            {
                Member(shown).SetParameterValueByID(ParameterId::Tempo, tempo, true, true);
                failing = failingFills;
            }
            playback.RenderBlock(output, kBlock);
        }
        EXPECT_TRUE(Member(shown).IsEnabled());
        const double ownStep = 0.5 * 2 * std::numbers::pi * 440 / rate;
        const float step = LargestStep(Channel(output.samples, 0, 2.5, 4, rate));
        EXPECT_LT(step, 1.1 * ownStep);
    }
}

// Back from the resample member, the tempo-pitch member's engine waits through silent blocks while the host's first
// fills fail. What the tempo-pitch member passed dry meanwhile went on to the resample member, or played through it:
// the container fades from what played, and nothing of a fade from that dry input may step in once the engine starts.
TEST_F(Container, ComesBackToTheTempoPitchMemberWithoutAClickWhenItsFirstFillsFail)
{
    struct TCase
    {
        float tempo;
        float pitch;
        int blockFrames;
        bool resampleFirst;
        /// The resample member plays nearly all that the engine had read ahead, and the host's fills are not asked
        /// until the engine that comes back needs more.
        double tripSeconds;
    };
    constexpr int kRate = 96000;
    constexpr int kFailingFills = 3;
    for (const auto [tempo, pitch, blockFrames, resampleFirst, tripSeconds] :
         {TCase{1.0099f, 5, 16, false, 0.8}, TCase{1.0099f, 5, 48, false, 0.8}, TCase{0.8f, 0, 16, false, 1.05},
          TCase{1.0099f, 5, 16, true, 0.8}})
    {
        SCOPED_TRACE(testing::Message() << "tempo " << tempo << ", pitch " << pitch << ", blocks of " << blockFrames
                                        << (resampleFirst ? ", resample first" : ""));
        IAudioEffect& container = Build("standard", tempo);
        chain->Set(ParameterId::Pitch, pitch);
        if (resampleFirst)
            PutResampleFirst(container);
        host::CSource tone({StereoTones(440, 0, 6, kRate)});
        int failing = 0;
        tone.beforePull = [&] {
            tone.failing = failing > 0;
            failing -= tone.failing ? 1 : 0;
        };
        host::CPlayback playback(chain->Chain(), tone, {Layout::FloatStereo, Layout::FloatStereo, blockFrames});
        std::vector<uint8_t> block(blockFrames * Layout::FrameBytes(Layout::FloatStereo));
        TStereo output;
        const auto at = [&](double seconds) {
            return EndsBeforeBlockAt(static_cast<int64_t>(output.size() / 2), seconds, blockFrames, kRate);
        };
        const double seconds = 2 + tripSeconds + 1;
        while (static_cast<double>(output.size()) < 2 * seconds * kRate)
        {
            if (at(2) || at(2 + tripSeconds))
                container.SetParameterValueByID(ParameterId::EffectSelection, at(2) ? 1.0f : 0.0f, true);
            if (at(2))
                failing = kFailingFills;
            playback.Calculate(block); // The blocks that the engine waits through answer a failure, and are heard.
            const auto* samples = reinterpret_cast<const float*>(block.data());
            output.insert(output.end(), samples, samples + block.size() / sizeof(float));
        }
        const double highestHertz = 440 * std::max(std::exp2(pitch / 12.0), static_cast<double>(tempo));
        const double ownStep = 0.5 * 2 * std::numbers::pi * highestHertz / kRate;
        EXPECT_LT(LargestStep(Channel(output, 0, 1, seconds, kRate)), 1.5 * ownStep);
    }
}

// The resample member's engine, started by the grain flag while the host's fills fail, waits through silent blocks that
// answer a failure, and fades into them from the interpolation that played. Last in the container, its block is heard;
// followed by the tempo-pitch member, which passes that block on as the silence of a failed fill, the fade must be
// heard all the same.
TEST_F(Container, FadesIntoTheSilenceOfAWaitingEngineWhicheverMemberComesLast)
{
    constexpr int kRate = 44100;
    constexpr float kTempo = 0.8f;
    constexpr int kFailingBlocks = 3;
    for (const bool resampleFirst : {false, true})
        for (const int blockFrames : {512, 1024, 4096})
        {
            SCOPED_TRACE(testing::Message()
                         << (resampleFirst ? "resample first" : "tempo-pitch first") << ", blocks of " << blockFrames);
            IAudioEffect& container = Build("resample", kTempo);
            if (resampleFirst)
                PutResampleFirst(container);
            host::CSource tone({StereoTones(440, 0, 4, kRate)});
            int failing = 0;
            tone.beforePull = [&] { tone.failing = failing > 0; };
            host::CPlayback playback(chain->Chain(), tone, {Layout::FloatStereo, Layout::FloatStereo, blockFrames});
            std::vector<uint8_t> block(blockFrames * Layout::FrameBytes(Layout::FloatStereo));
            TStereo output;
            while (static_cast<double>(output.size()) < 2 * 2.0 * kRate)
            {
                if (EndsBeforeBlockAt(static_cast<int64_t>(output.size() / 2), 1, blockFrames, kRate))
                {
                    Member(EffectId::Resample).SetParameterValueByID(ParameterId::HqGrainResampling, 1.0f, true);
                    failing = kFailingBlocks;
                }
                playback.Calculate(block); // The blocks that the engine waits through answer a failure, and are heard.
                failing = std::max(failing - 1, 0);
                const auto* samples = reinterpret_cast<const float*>(block.data());
                output.insert(output.end(), samples, samples + block.size() / sizeof(float));
            }
            const double ownStep = 0.5 * 2 * std::numbers::pi * 440 * kTempo / kRate;
            EXPECT_LT(LargestStep(Channel(output, 0, 0.5, 1.9, kRate)), 1.5 * ownStep);
        }
}

// The host that switches the shown member off itself after giving it a tempo has the last word: the member stays off
// and the input passes at its own pace.
TEST_F(Container, LeavesTheShownMemberOffWhenTheHostSwitchesItOffAfterGivingItATempo)
{
    standIn.flags.insert(HOST_FLAG_HIDES_INACTIVE_SUBEFFECT);
    constexpr int kBlock = 512;
    constexpr int kRate = 44100;
    for (const bool resamples : {true, false})
    {
        SCOPED_TRACE(resamples ? "resample" : "tempo-pitch");
        const TEffectID shown = resamples ? EffectId::Resample : EffectId::TempoPitch;
        IAudioEffect& container = Build("standard", 1);
        host::CSource clock = ClockSource();
        host::CPlayback playback(chain->Chain(), clock, {Layout::FloatStereo, Layout::FloatStereo, kBlock});
        host::TAudio output = playback.EmptyOutput();
        const auto at = [&](double seconds) { return EndsBeforeBlockAt(output.Frames(), seconds, kBlock); };
        while (output.Frames() < 6 * kRate)
        {
            if (at(1) || (!resamples && at(2)))
                container.SetParameterValueByID(ParameterId::EffectSelection, at(1) ? 1.0f : 0.0f, true);
            if (at(3))
            {
                Member(shown).SetParameterValueByID(ParameterId::Tempo, 0.8f, true, true);
                Member(shown).SetEnabled(false);
            }
            playback.RenderBlock(output, kBlock);
        }
        EXPECT_FALSE(Member(shown).IsEnabled());
        const TClockErrors errors = MeasureClock(output.samples, kBlock, 1.0, 3.0);
        EXPECT_LT(std::abs(errors.largestJump), 0.03) << "seconds in one block";
        EXPECT_LT(std::abs(errors.drift), 0.03) << "seconds";
    }
}

// A selection from another thread during play is made with the next block. A host that switches the member that it
// chose off, bypasses it or gives it a tempo before that block has the last word as well: the switch leaves that member
// as the host left it. That holds for a tempo that the member has already, the one that the host gave it before it
// chose it, too, and for one set by index or by a settings block. Further notices of the selection before that block,
// one that repeats it or a flurry that comes back to it, leave the host's tempo standing. One that goes back to the
// member in force hands that member what the host set, as a switch made and undone would; a host that hides the other
// member switches the one that it shows itself, and bypasses only that one. A member that the host switches on itself
// keeps that switch and takes the rest of the hand-over, the tempo too, also where a host that hides the other member
// shows it for never having been switched on.
TEST_F(Container, KeepsWhatTheHostSetOnTheChosenMemberBeforeTheSwitchIsMade)
{
    enum class HostSets
    {
        Off,
        Tempo,
        SameTempo,
        Bypass,
        SameTempoByIndex,
        SameTempoBySettings,
        TempoThenRepeated,
        TempoThenComesBack,
        OffThenBack,
        TempoThenBack,
        BypassThenBack,
        OnWhereInForceOff,
        TempoInForceThenBack,
        On
    };
    constexpr int kRate = 44100;
    for (const int blockFrames : {17, 512})
        for (const bool hides : {false, true})
            for (const bool resamples : {true, false})
                for (const HostSets sets :
                     {HostSets::Off, HostSets::Tempo, HostSets::SameTempo, HostSets::Bypass, HostSets::SameTempoByIndex,
                      HostSets::SameTempoBySettings, HostSets::TempoThenRepeated, HostSets::TempoThenComesBack,
                      HostSets::OffThenBack, HostSets::TempoThenBack, HostSets::BypassThenBack,
                      HostSets::OnWhereInForceOff, HostSets::TempoInForceThenBack, HostSets::On})
                {
                    constexpr const char* kSets[] = {"off",
                                                     "tempo",
                                                     "same tempo",
                                                     "bypass",
                                                     "same tempo by index",
                                                     "same tempo by a settings block",
                                                     "tempo, then the selection repeated",
                                                     "tempo, then the selection away and back",
                                                     "off, then the selection back to the member in force",
                                                     "tempo, then the selection back to the member in force",
                                                     "bypass, then the selection back to the member in force",
                                                     "on, where it had switched the member in force off at a tempo",
                                                     "a tempo on the member in force, then a tempo on the chosen "
                                                     "one and the selection back",
                                                     "on"};
                    const bool sameTempo = sets == HostSets::SameTempo || sets == HostSets::SameTempoByIndex ||
                                           sets == HostSets::SameTempoBySettings;
                    const bool goesBack = sets == HostSets::OffThenBack || sets == HostSets::TempoThenBack ||
                                          sets == HostSets::BypassThenBack || sets == HostSets::TempoInForceThenBack;
                    // What the host set on the member in force during play goes with the switch.
                    const bool setsInForce =
                        sets == HostSets::OnWhereInForceOff || sets == HostSets::TempoInForceThenBack;
                    // A host that hides the other member switches the one that it shows itself, and that one stays as
                    // it set it.
                    if (hides && sets == HostSets::OnWhereInForceOff)
                        continue;
                    const bool off = sets == HostSets::Off || sets == HostSets::OffThenBack;
                    const bool bypass = sets == HostSets::Bypass || sets == HostSets::BypassThenBack;
                    const bool halfTempo = sets == HostSets::Tempo || sets == HostSets::TempoThenRepeated ||
                                           sets == HostSets::TempoThenComesBack || sets == HostSets::TempoThenBack ||
                                           sets == HostSets::OnWhereInForceOff ||
                                           sets == HostSets::TempoInForceThenBack;
                    SCOPED_TRACE(testing::Message()
                                 << "blocks of " << blockFrames << ", " << (hides ? "hides, " : "")
                                 << (resamples ? "resample" : "tempo-pitch") << ", " << kSets[static_cast<int>(sets)]);
                    host::CStandInHost host;
                    if (hides)
                        host.flags.insert(HOST_FLAG_HIDES_INACTIVE_SUBEFFECT);
                    const host::CModule copy(folder.CopyBuilt("TempoPitch.dll", hides ? "Hides.dll" : "Shows.dll"));
                    host::CTimeChain built(copy, host, host::FindAlgorithm("standard"));
                    built.Set(ParameterId::Tempo, 2);
                    IAudioEffect& container = built.Container();
                    IAudioEffect& chosen =
                        *container.FindEffect(resamples ? EffectId::Resample : EffectId::TempoPitch, 0);
                    IAudioEffect& inForce =
                        *container.FindEffect(resamples ? EffectId::TempoPitch : EffectId::Resample, 0);

                    host::CSource clock = ClockSource();
                    host::CPlayback playback(built.Chain(), clock,
                                             {Layout::FloatStereo, Layout::FloatStereo, blockFrames});
                    host::TAudio output = playback.EmptyOutput();
                    const auto at = [&](double seconds) {
                        return EndsBeforeBlockAt(output.Frames(), seconds, blockFrames);
                    };
                    while (output.Frames() < 3 * kRate)
                    {
                        if (!resamples && at(0.5))
                            container.SetParameterValueByID(ParameterId::EffectSelection, 1.0f, true);
                        // The resample member has tempo 1 from the start; the other one, off by now, is given it.
                        if (sameTempo && at(0.75))
                            chosen.SetParameterValueByID(ParameterId::Tempo, 1.0f, true, true);
                        if (setsInForce && at(0.75))
                        {
                            inForce.SetParameterValueByID(
                                ParameterId::Tempo, sets == HostSets::OnWhereInForceOff ? 0.5f : 1.5f, true, true);
                            if (sets == HostSets::OnWhereInForceOff)
                                inForce.SetEnabled(false);
                        }
                        if (at(1))
                        {
                            const auto select = [&](bool resample) {
                                std::jthread([&] {
                                    container.SetParameterValueByID(ParameterId::EffectSelection,
                                                                    resample ? 1.0f : 0.0f, true);
                                }).join();
                            };
                            select(resamples);
                            if (sets == HostSets::OnWhereInForceOff || sets == HostSets::On)
                                chosen.SetEnabled(true);
                            else if (off)
                                chosen.SetEnabled(false);
                            else if (bypass)
                                chosen.SetBypassed(true);
                            else if (sets == HostSets::SameTempoByIndex)
                                chosen.SetParameterValue(IndexOfParameter(chosen, ParameterId::Tempo), 1.0f, true,
                                                         true);
                            else if (sets == HostSets::SameTempoBySettings)
                            {
                                int words = 0;
                                const uint32_t* block = chosen.GetSettingsBlock(&words);
                                const std::vector<uint32_t> settings(block, block + words);
                                chosen.FreeSettingsBlock();
                                chosen.ApplySettingsBlock(settings.data());
                            }
                            else
                                chosen.SetParameterValueByID(ParameterId::Tempo, halfTempo ? 0.5f : 1.0f, true, true);
                            if (sets == HostSets::TempoThenRepeated)
                                std::jthread([&] {
                                    container.OnParameterChanged(ParameterId::EffectSelection);
                                }).join();
                            if (sets == HostSets::TempoThenComesBack)
                            {
                                select(!resamples);
                                select(resamples);
                            }
                            // From the thread of the blocks, which makes the switch at once.
                            if (goesBack)
                                container.SetParameterValueByID(ParameterId::EffectSelection, resamples ? 0.0f : 1.0f,
                                                                true);
                        }
                        playback.RenderBlock(output, blockFrames);
                    }
                    // A host that hides the other member finds one with nothing to do at tempo 1 left off, until it
                    // has.
                    const bool neutral = hides && sameTempo;
                    const bool ownSwitches = goesBack && hides && !halfTempo;
                    IAudioEffect& heard = goesBack ? inForce : chosen;
                    EXPECT_EQ(heard.IsEnabled(), (!off || ownSwitches) && !neutral);
                    EXPECT_EQ(heard.IsBypassed(), bypass && !ownSwitches);
                    const double pace = halfTempo ? 0.5 : ownSwitches || sets == HostSets::On ? 2.0 : 1.0;
                    const TClockErrors errors = MeasureClock(output.samples, blockFrames, pace, 1.5);
                    EXPECT_LT(std::abs(errors.largestJump), 0.03) << "seconds in one block";
                    EXPECT_LT(std::abs(errors.drift), 0.03) << "seconds";
                }
}

namespace
{
/// Runs `act` once, when the container switches `switchedOff` off: as the call of a window thread that the audio thread
/// overtakes in the middle of a switch.
class CActsWhileSwitching final : public IHostEffectEvents
{
public:
    IAudioEffect* switchedOff = nullptr;
    std::function<void()> act;

    void AE_CALL OnStatusFlagsChanged(IAudioEffect*, uint32_t, int) override {}
    void AE_CALL OnParameterChanged(IAudioEffect*, int, float, float, int) override {}
    void AE_CALL OnSwitchMaskChanged(IAudioEffect* effect, uint32_t mask, uint32_t changed) override
    {
        if (effect == switchedOff && (changed & mask & Switch::Off) && act)
            std::exchange(act, nullptr)();
    }
};
} // namespace

// The host switches the chosen member off, bypasses it or gives it a tempo while the switch to it is under way on the
// audio thread: what it does stands, whichever of the two comes first, and the input passes at the host's pace.
TEST_F(Container, KeepsWhatTheHostSetsOnTheChosenMemberWhileTheSwitchIsMade)
{
    enum class HostSets
    {
        Off,
        Bypass,
        Tempo
    };
    constexpr int kBlock = 512;
    constexpr int kRate = 44100;
    CActsWhileSwitching host;
    standIn.Offer<IHostEffectEvents>(&host);
    for (const HostSets sets : {HostSets::Off, HostSets::Bypass, HostSets::Tempo})
    {
        constexpr const char* kSets[] = {"off", "bypass", "tempo"};
        SCOPED_TRACE(kSets[static_cast<int>(sets)]);
        IAudioEffect& container = Build("standard", 2);
        IAudioEffect& chosen = Member(EffectId::Resample);
        host::CSource clock = ClockSource();
        host::CPlayback playback(chain->Chain(), clock, {Layout::FloatStereo, Layout::FloatStereo, kBlock});
        host::TAudio output = playback.EmptyOutput();
        while (output.Frames() < 3 * kRate)
        {
            if (EndsBeforeBlockAt(output.Frames(), 1, kBlock))
            {
                // The host defers updates: the switch waits for the next block.
                container.SetParameterValueByID(ParameterId::EffectSelection, 1.0f, true);
                host.switchedOff = &Member(EffectId::TempoPitch);
                host.act = [&] {
                    if (sets == HostSets::Off)
                        chosen.SetEnabled(false);
                    else if (sets == HostSets::Bypass)
                        chosen.SetBypassed(true);
                    else
                        chosen.SetParameterValueByID(ParameterId::Tempo, 0.5f, true, true);
                };
            }
            playback.RenderBlock(output, kBlock);
        }
        EXPECT_FALSE(host.act) << "the host never acted";
        EXPECT_FALSE(Member(EffectId::TempoPitch).IsEnabled());
        EXPECT_EQ(chosen.IsEnabled(), sets != HostSets::Off);
        EXPECT_EQ(chosen.IsBypassed(), sets == HostSets::Bypass);
        const TClockErrors errors = MeasureClock(output.samples, kBlock, sets == HostSets::Tempo ? 0.5 : 1.0, 1.5);
        EXPECT_LT(std::abs(errors.largestJump), 0.03) << "seconds in one block";
        EXPECT_LT(std::abs(errors.drift), 0.03) << "seconds";
    }
    standIn.Offer<IHostEffectEvents>(nullptr);
}

// The host that hides the other member switched the shown one off itself: neither a container command that switches
// again, after the host has shown the other member, nor a repair of the switches wakes it or gives it the other
// member's tempo, and the input passes at its own pace.
TEST_F(Container, LeavesTheShownMemberThatTheHostSwitchedOffToTheHost)
{
    standIn.flags.insert(HOST_FLAG_HIDES_INACTIVE_SUBEFFECT);
    constexpr int kBlock = 512;
    constexpr int kRate = 44100;
    for (const bool repairs : {false, true})
    {
        SCOPED_TRACE(repairs ? "repair" : "command");
        IAudioEffect& container = Build("standard", 1.25f);
        container.Command(3, nullptr);
        Member(EffectId::Resample).SetParameterValueByID(ParameterId::Tempo, 0.8f, true, true);
        host::CSource clock = ClockSource();
        host::CPlayback playback(chain->Chain(), clock, {Layout::FloatStereo, Layout::FloatStereo, kBlock});
        host::TAudio output = playback.EmptyOutput();
        const auto at = [&](double seconds) { return EndsBeforeBlockAt(output.Frames(), seconds, kBlock); };
        while (output.Frames() < 6 * kRate)
        {
            if (at(1))
                Member(EffectId::TempoPitch).SetEnabled(false);
            if (at(2))
            {
                Member(EffectId::Resample).ClearEffectFlags(EffectFlag::Hidden);
                repairs ? container.ValidateSubEffects(true) : container.Command(1, nullptr);
            }
            playback.RenderBlock(output, kBlock);
        }
        EXPECT_FALSE(Member(EffectId::TempoPitch).IsEnabled());
        EXPECT_FLOAT_EQ(Member(EffectId::TempoPitch).GetParameterValueByID(ParameterId::Tempo), 1.25f);
        const TClockErrors errors = MeasureClock(output.samples, kBlock, 1.0, 1.5);
        EXPECT_LT(std::abs(errors.largestJump), 0.03) << "seconds in one block";
        EXPECT_LT(std::abs(errors.drift), 0.03) << "seconds";
    }
}

// The edit that swaps the members has the tempo-pitch member, neutral at a tempo of 1, hand its engine over and fade
// from what that would have played next into its dry pass. A switch away from it that the next block makes leaves it
// with that fade under way: the container's fade from the input passed through must carry it, or the heard frames that
// the fade holds are cut off.
TEST_F(Container, SwitchesWithoutAClickRightAfterASwapOfTheMembers)
{
    standIn.flags.insert(HOST_FLAG_HIDES_INACTIVE_SUBEFFECT);
    constexpr int kBlock = 512;
    constexpr int kRate = 44100;
    for (const bool resampleFirst : {false, true})
    {
        SCOPED_TRACE(testing::Message() << (resampleFirst ? "resample first" : "tempo-pitch first"));
        IAudioEffect& container = Build("standard", 0.95f);
        if (resampleFirst)
            PutResampleFirst(container);
        container.Command(3, nullptr);
        host::CSource tone({StereoTones(440, 0, 4)});
        host::CPlayback playback(chain->Chain(), tone, {Layout::FloatStereo, Layout::FloatStereo, kBlock});
        host::TAudio output = playback.Render(kRate / 2);
        chain->Set(ParameterId::Tempo, 1);
        for (int block = 0; block < kRate / 2 / kBlock; ++block)
            playback.RenderBlock(output, kBlock);
        ASSERT_EQ(container.SwapEffects(container.GetEffectAt(0), container.GetEffectAt(1)), AE_OK);
        container.SetParameterValueByID(ParameterId::EffectSelection, 1.0f, true);
        for (int block = 0; block < kRate / kBlock; ++block)
            playback.RenderBlock(output, kBlock);

        const double ownStep = 0.5 * 2 * std::numbers::pi * 440 / kRate;
        EXPECT_LT(LargestStep(Channel(output.samples, 0, 0.9, 1.9)), 1.1 * ownStep);
    }
}
