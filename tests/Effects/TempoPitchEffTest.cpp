/*
 * Checks the tempo-pitch effect of the built module from the host's side: when it counts as
 * active, which algorithm it runs, when it passes its input on and what it reports to the host.
 * The fixture makes an effect with given settings and plays a fixed tone through it, always from
 * the tone's start, so that two outputs can be compared sample by sample. Tests that look at the
 * effect's calls into the host offer a recording object to `standIn` before the effect is made,
 * play blocks and then read the record.
 */
#include "Effects/HostNotices.h"
#include "Support/Windows/ModuleFixture.h"
#include "host/Playback.h"
#include "host/TimeChain.h"

#include <TempoPitch/TimeParameters.h>

#include <set>

namespace
{
// 20000 stereo frames with the same sine in both channels. It peaks at 0.5, and a period takes
// about 105 frames.
host::TAudio Tone()
{
    host::TAudio tone;
    for (int i = 0; i < 20000; ++i)
        tone.samples.insert(tone.samples.end(), 2, 0.5f * std::sin(0.06f * i));
    return tone;
}

class TempoPitchEffect : public CModuleFixture
{
protected:
    using TSettings = std::initializer_list<std::pair<int, float>>;

    // The settings are written in the order of the list, to an effect that is already enabled.
    host::TEffectPtr CreateRunning(TSettings settings)
    {
        host::TEffectPtr effect = Create(EffectId::TempoPitch);
        effect->SetEnabled(true);
        for (const auto& [id, value] : settings)
            effect->SetParameterValueByID(id, value, true);
        return effect;
    }

    std::vector<float> Play(TSettings settings)
    {
        // All plays of a test share one source. Without the reset a second play would go on where
        // the first had stopped, and equal settings would give different output.
        source.position = 0;
        // Declared before the playback, which refers to it, and so destroyed after it.
        const host::TEffectPtr effect = CreateRunning(settings);
        host::CPlayback playback(*effect, source);
        // Has to be in place before the first block is rendered.
        effect->GetFormat()->contextKind = contextKind;
        return playback.Render(8192).samples;
    }

    // Read by each Play, so a test can change it between two plays.
    int contextKind = ContextKind::Object;
    host::CSource source{Tone()};
};

/// Keeps what the host is told about its objects.
struct TRegistry final : IHostStreamRegistry
{
    // A list rather than a set, so that a second notice for the same object would show.
    std::vector<int> changedObjects;
    // Owned here and handed out by address, which lets a test read what the effect left in it
    // after a block.
    CAsynchFillContext context;

    void AE_CALL NotifyObjectChanged(int object, uint32_t) override { changedObjects.push_back(object); }
    void AE_CALL NotifyTrackChanged(int, uint32_t) override {}
    CAsynchFillContext* AE_CALL CreateFillContext(int) override { return context.Init(false) ? &context : nullptr; }
    void AE_CALL RegisterFillContext(CAsynchFillContext*) override {}
    void AE_CALL UnregisterFillContext(CAsynchFillContext**) override {}
    bool AE_CALL IsEffectActiveInHost(IAudioEffect*, const void*) override { return false; }
};

/// Keeps which of the host's controls are switched on.
struct TControls final : IHostFillService
{
    std::set<int> switchedOn;

    int AE_CALL Request(int controlId, int, int on, CAsynchFillContext*, IAudioEffect*) override
    {
        // Follows requests in both directions: a control that the effect switches off again leaves
        // the set.
        if (on)
            switchedOn.insert(controlId);
        else
            switchedOn.erase(controlId);
        return controlId;
    }
    int AE_CALL Query(int, int, CAsynchFillContext*) override { return 0; }
    double AE_CALL GetTime(TAutomationQuery*, CAsynchFillContext*) override { return 0; }
    int AE_CALL Deliver(TListHead*, int, TAutomationQuery*) override { return 0; }
    // Control ids equal their indices, so the numbers that a test expects in `switchedOn` are the
    // indices the effect asked for.
    int AE_CALL GetControlId(int index) override { return index; }
    void AE_CALL OnItemDropped(TListNode*) override {}
    void AE_CALL OnItemDone(TListNode*) override {}
    void AE_CALL OnItemMoved(TListNode*, void*) override {}
};

int AE_CDECL FillWithSilence(CAsynchFillContext* context)
{
    // Without a buffer the count is 0, so nothing is written and the fill still answers true.
    std::fill_n(context->fillBuffer, context->fillBuffer ? context->fillBytes : 0, 0);
    return true;
}

int Override(IAudioEffect& effect)
{
    // A start value that no test expects: if the command wrote nothing, the comparison would fail
    // on -100.
    int algorithm = -100;
    effect.Command(TempoPitchCommand::GetAlgorithmOverride, &algorithm);
    return algorithm;
}
} // namespace

TEST_F(TempoPitchEffect, ComesInVariantsThatDifferInTheirFirstSettings)
{
    // Ids 142 to 144 all report 148 and differ in the algorithm they start with. 158 reports
    // itself and is active from the outset, although it is no more enabled than the others.
    const struct
    {
        TEffectID made;
        TEffectID reported;
        double algorithm;
        bool active;
    } cases[] = {{142, 148, 0, false}, {143, 148, 1, false}, {144, 148, 2, false}, {158, 158, 0, true}};
    for (const auto& [made, reported, algorithm, active] : cases)
    {
        SCOPED_TRACE(made);
        const host::TEffectPtr effect = Create(made);
        EXPECT_EQ(effect->GetEffectID(), reported);
        EXPECT_EQ(effect->GetParameterCount(), 22);
        EXPECT_EQ(effect->GetParameterValueByID(ParameterId::Algorithm), algorithm);
        EXPECT_EQ(effect->IsActive(), active);
        EXPECT_FALSE(effect->IsEnabled());
    }
}

TEST_F(TempoPitchEffect, IsActiveForAnAudibleChangeOrAnAlgorithmChosenByHandForAnObject)
{
    // Floats near 1 lie about 0.00000012 apart, so both tempos differ from 1 as stored. The second
    // is inactive because the change is too small, not because it was rounded away.
    EXPECT_TRUE(CreateRunning({{ParameterId::Tempo, 1.000002f}})->IsActive());
    EXPECT_FALSE(CreateRunning({{ParameterId::Tempo, 1.0000005f}})->IsActive());

    // Neither tempo nor pitch is set, so only the choice of algorithm can make this effect active.
    const host::TEffectPtr effect = CreateRunning({{ParameterId::Algorithm, 1}, {ParameterId::AutomaticAlgorithm, 1}});
    effect->GetFormat()->contextKind = ContextKind::Object;
    EXPECT_FALSE(effect->IsActive(1));
    effect->SetParameterValueByID(ParameterId::Algorithm, AlgorithmId::Smoothed, true);
    EXPECT_TRUE(effect->IsActive(1));
    EXPECT_FALSE(effect->IsActive(0));
}

TEST_F(TempoPitchEffect, RunsAnOverridingAlgorithmUntilPlayStartsAgain)
{
    const host::TEffectPtr effect = CreateRunning({{ParameterId::Tempo, 0.8f}, {ParameterId::Algorithm, 3}});
    {
        // The scope ends this playback before the next one begins on the same effect.
        host::CPlayback playback(*effect, source);
        playback.Render(512);
        EXPECT_EQ(effect->GetFillContext()->engineMode, EngineMode::Stretching);

        // The valid algorithm comes first: all three calls answer AE_OK, and the read below shows
        // that 10 and -2 did not replace it.
        for (int algorithm : {AlgorithmId::UniversalHq, 10, -2})
            EXPECT_EQ(effect->Command(TempoPitchCommand::SetAlgorithmOverride, &algorithm), AE_OK);
        playback.Render(512);
        EXPECT_EQ(Override(*effect), AlgorithmId::UniversalHq);
        // The override wins over the parameter, which still holds 3.
        EXPECT_EQ(effect->GetFillContext()->engineMode, EngineMode::UniversalHq);
    }
    host::CPlayback(*effect, source).Render(512);
    EXPECT_EQ(Override(*effect), AlgorithmId::None);

    int unused = 0;
    EXPECT_EQ(effect->Command(3, &unused), AE_ERR_UNKNOWN_COMMAND);
    EXPECT_EQ(effect->Command(TempoPitchCommand::GetAlgorithmOverride, nullptr), AE_ERR_FAILED);
}

TEST_F(TempoPitchEffect, RefusesABlockForAnUnknownAlgorithm)
{
    const host::TEffectPtr effect = CreateRunning({{ParameterId::Tempo, 0.8f}});
    host::CPlayback playback(*effect, source);
    // One block plays first, so the refusal below is due to the algorithm and not to a play that
    // never began.
    playback.Render(512);

    std::vector<uint8_t> block(4096);
    // 1e20 is far beyond the range of an int, so it stands for no algorithm however the parameter
    // is converted.
    effect->SetParameterValueByID(ParameterId::Algorithm, 1e20f, true);
    EXPECT_EQ(playback.Calculate(block), AE_ERR_NOT_READY);
}

TEST_F(TempoPitchEffect, SwitchesOnTheHostControlsOfTheVoicesThatItPlays)
{
    TControls controls;
    standIn.Offer<IHostFillService>(&controls);
    const host::CTimeChain chain(module, standIn, host::FindAlgorithm("voice"));
    chain.Set(ParameterId::Tempo, 0.8f);
    host::CPlayback playback(chain.Chain(), source);

    // The set is not cleared between calls, so each result also holds what earlier calls left
    // switched on.
    const auto controlsFor = [&](float automation, float voices) {
        chain.Set(ParameterId::Automation, automation);
        chain.Set(ParameterId::HarmonizerVoices, voices);
        playback.Render(4096);
        return controls.switchedOn;
    };
    EXPECT_EQ(controlsFor(1, 2), (std::set{0, 2, 3}));
    // Passes only if the effect switched controls 0 and 3 off again after the first call.
    EXPECT_EQ(controlsFor(0, 1), std::set{2});
}

TEST_F(TempoPitchEffect, PassesItsInputUnchangedForMultiSync)
{
    const std::vector<float> output = Play({{ParameterId::Tempo, 0.5f}, {ParameterId::MultiSync, 1}});
    // Exact equality: the tempo of 0.5 must leave no trace. The comparison reads as many source
    // samples as there are output samples.
    EXPECT_TRUE(std::equal(output.begin(), output.end(), source.audio.samples.begin()));
}

TEST_F(TempoPitchEffect, RunsTheAlgorithmsOfAbsentSiblingsAsStandard)
{
    const std::vector<float> standard = Play({{ParameterId::Tempo, 0.8f}, {ParameterId::Algorithm, 1}});
    // Two silent outputs would be equal as well, so the reference must first be shown to carry the
    // tone.
    EXPECT_GT(std::ranges::max(standard), 0.4f);
    for (const float algorithm : {AlgorithmId::UniversalHq, AlgorithmId::Resynthesis})
        EXPECT_TRUE(Play({{ParameterId::Tempo, 0.8f}, {ParameterId::Algorithm, algorithm}}) == standard) << algorithm;
}

TEST_F(TempoPitchEffect, SmoothsOnlyStrongStretchingAndOnlyWhenTheHostAsksForHighQuality)
{
    const auto play = [this](float algorithm, float pitch) {
        return Play({{ParameterId::Pitch, pitch}, {ParameterId::Algorithm, algorithm}});
    };
    // Taken before the flag is set, so that the comparison at pitch 3 further down shows the flag
    // leaving mild stretching alone.
    const std::vector<float> mild = play(AlgorithmId::Standard, 3);
    const std::vector<float> smoothed = play(AlgorithmId::StretchingSmoothed, 4);
    EXPECT_FALSE(play(AlgorithmId::Standard, 4) == smoothed);

    standIn.settings.SetFlag(HOST_SETTINGS_GROUP_GLOBAL_OPTIONS, HOST_OPTION_FORCE_HIQUAL, true);
    EXPECT_TRUE(play(AlgorithmId::Standard, 4) == smoothed);
    EXPECT_TRUE(play(AlgorithmId::Standard, 3) == mild);

    // The flag is still set here. Only the kind of context differs, and that alone ends the
    // smoothing.
    contextKind = ContextKind::Track;
    EXPECT_FALSE(play(AlgorithmId::Standard, 4) == smoothed);
}

TEST_F(TempoPitchEffect, TellsTheHostOnceAndKeepsItsValuesForABlockWhenTheStretchingBecomesStrong)
{
    TRegistry registry;
    standIn.Offer<IHostStreamRegistry>(&registry);
    standIn.settings.SetFlag(HOST_SETTINGS_GROUP_GLOBAL_OPTIONS, HOST_OPTION_FORCE_HIQUAL, true);
    const host::TEffectPtr effect = CreateRunning({{ParameterId::Algorithm, AlgorithmId::Standard}});
    TAudioFormat format = host::MakeFormat(standIn);
    format.contextKind = ContextKind::Object;
    effect->GlobalPlayStart(&format);

    // The id 77 is what the registry should be told when the object changes.
    THostSourceRecord record{};
    record.object = 77;
    const TFillSource object{.type = SourceType::Object, .data = &record};
    // Returns the pitch that the effect put into the fill context for this block, not the one just
    // set. The samples do not matter, so silence will do.
    const auto pitchOfBlock = [&](float pitch) {
        std::vector<uint8_t> block(4096);
        effect->SetParameterValueByID(ParameterId::Pitch, pitch, true);
        effect->CalcFromSource(block.data(), 4096, &object, 0, Layout::FloatStereo, Layout::FloatStereo,
                               FillWithSilence);
        return registry.context.pitch;
    };
    EXPECT_EQ(pitchOfBlock(1.0f), 1.0f);
    // The step from 1 to 7 makes the stretching strong: this block keeps the old pitch, and the
    // next takes the new one.
    EXPECT_EQ(pitchOfBlock(7.0f), 1.0f);
    EXPECT_EQ(pitchOfBlock(7.0f), 7.0f);
    // Three blocks, yet exactly one notice.
    EXPECT_EQ(registry.changedObjects, std::vector{77});
}
