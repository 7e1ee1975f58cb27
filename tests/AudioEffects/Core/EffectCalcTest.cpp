#include "EffectFixture.h"

#include <thread>

namespace
{
using EffectCalc = CEffectFixture;

TSamples Joined(TSamples first, const TSamples& second)
{
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

TEST_F(EffectCalc, PullsEveryBlockOnceWhetherItProcessesOrPassesDry)
{
    Start();
    EXPECT_EQ(Pull(3), Ramp(1, 3));
    effect.SetParameterValueByID(CTestEffect::kGain, 2, true);
    EXPECT_EQ(Pull(2), (TSamples{8, 10}));
    effect.SetEnabled(false);
    EXPECT_EQ(Pull(4), Ramp(6, 4));
    effect.SetEnabled(true);
    EXPECT_EQ(Pull(1), TSamples{20});
    EXPECT_EQ(effect.GetPlayPosition(PlayPosition::OutputFrame), 10);
}

TEST_F(EffectCalc, DryPassGoesOnFromTheOutputNotFromWhatWasReadAhead)
{
    effect.calculate = [&](uint8_t*, int bytes, TCalcInfo&) { return effect.ReadInput(bytes * 3) ? AE_OK : -1; };
    Start();
    Pull(10);
    effect.SetEnabled(false);
    EXPECT_EQ(Pull(15), Ramp(11, 15));
    EXPECT_EQ(Pull(15), Ramp(26, 15));
}

TEST_F(EffectCalc, KeepsTheSourceInStepWithAnEffectThatReadsNothing)
{
    effect.calculate = [](uint8_t*, int, TCalcInfo&) { return AE_OK; };
    Start();
    Pull(10);
    effect.calculate = nullptr;
    EXPECT_EQ(Pull(5), Ramp(11, 5));
}

TEST_F(EffectCalc, LosesNoInputToAnEngineThatPausesAtTempoOne)
{
    int wanted = 0;
    effect.calculate = [&](uint8_t* buffer, int, TCalcInfo&) {
        effect.GetFillContext()->enginesAllocated = true;
        if (const uint8_t* input = effect.ReadInput(wanted))
            MyMemCopy(buffer, input, wanted);
        return AE_OK;
    };
    Start();
    Pull(10);
    wanted = 40;
    EXPECT_EQ(Pull(10), Ramp(1, 10));
}

TEST_F(EffectCalc, DryPassWhoseFillFailsKeepsWhatWasReadAheadForTheNextBlock)
{
    effect.calculate = [&](uint8_t*, int bytes, TCalcInfo&) { return effect.ReadInput(bytes * 2) ? AE_OK : -1; };
    Start();
    Pull(4);
    effect.SetEnabled(false);
    source.failing = true;
    TSamples block(6, -1.0f);
    EXPECT_EQ(Pull(block), AE_ERR_MISSING);
    EXPECT_EQ(block, TSamples(6, 0.0f));
    source.failing = false;
    EXPECT_EQ(Pull(6), Ramp(5, 6));
}

TEST_F(EffectCalc, FailingSourceGivesSilenceAndAFailure)
{
    Start();
    source.failing = true;
    for (const bool on : {true, false})
    {
        effect.SetEnabled(on);
        TSamples block(8, 1.0f);
        EXPECT_EQ(Pull(block), AE_ERR_MISSING);
        EXPECT_EQ(block, TSamples(8, 0.0f));
    }
}

TEST_F(EffectCalc, CountsAsTakenOnlyTheInputThatTheSourceDelivered)
{
    // Each way of reading: the block's own input, a read ahead of the block, and a dry pass after that read-ahead.
    const auto readAhead = [&](uint8_t* buffer, int bytes, TCalcInfo&) {
        const uint8_t* input = effect.ReadInput(bytes * 2);
        if (!input)
            return AE_ERR_MISSING;
        MyMemCopy(buffer, input, bytes);
        return effect.UnreadInput(input + bytes, bytes);
    };
    Start();
    for (const bool ahead : {false, true})
    {
        for (const bool on : {true, false})
        {
            SCOPED_TRACE(testing::Message() << (ahead ? "read ahead" : "own input") << (on ? ", on" : ", dry"));
            effect.calculate = ahead ? std::function(readAhead) : nullptr;
            effect.SetEnabled(on);
            const int64_t taken = effect.GetPlayPosition(PlayPosition::BytesTaken);
            const int64_t delivered = source.position;
            for (const bool failing : {false, true, true, false})
            {
                source.failing = failing;
                TSamples block(8);
                Pull(block);
            }
            const auto deliveredBytes = static_cast<int64_t>((source.position - delivered) * sizeof(float));
            EXPECT_EQ(effect.GetPlayPosition(PlayPosition::BytesTaken) - taken, deliveredBytes);
        }
    }
}

TEST_F(EffectCalc, PlaysInputHandedBackOnceAndWithoutLatencyWhileTheSourceFails)
{
    effect.calculate = [&](uint8_t* buffer, int bytes, TCalcInfo&) {
        const uint8_t* input = effect.ReadInput(bytes);
        if (input)
            MyMemCopy(buffer, input, bytes);
        return AE_OK;
    };
    Start();
    Pull(2);
    const TSamples handedBack = Ramp(101, 6);
    MyMemCopy(effect.BeginReturnedInput(ByteCount(handedBack)), handedBack.data(), ByteCount(handedBack));
    EXPECT_EQ(effect.GetBufferedBytes(0), 0);

    source.failing = true;
    EXPECT_EQ(Pull(2), Ramp(101, 2));
    EXPECT_EQ(Pull(2), Ramp(103, 2));
    TSamples unplayable(4, -1.0f);
    EXPECT_EQ(Pull(unplayable), AE_ERR_MISSING);

    source.failing = false;
    effect.calculate = nullptr;
    effect.SetEnabled(false);
    EXPECT_EQ(Pull(4), (TSamples{105, 106, 3, 4}));
}

TEST_F(EffectCalc, WidensTheBlockButNeverWritesBeyondIt)
{
    Start();
    TSamples block(8, -1.0f);
    const auto pull = [&](int bytes, TSampleLayout layout) {
        return effect.CalcFromSource(Bytes(block), bytes, &descriptor, 0, Layout::FloatMono, layout,
                                     host::CSource::Fill);
    };
    EXPECT_EQ(pull(16, Layout::FloatStereo), AE_OK);
    EXPECT_EQ(block, (TSamples{1, 1, 2, 2, -1, -1, -1, -1}));
    EXPECT_EQ(pull(-8, Layout::FloatStereo), AE_ERR_NULL_ARGUMENT);
    EXPECT_EQ(pull(0, Layout::FloatStereo), AE_EMPTY_BLOCK);

    effect.LocalPlayStop();
    effect.AddEffectFlags(EffectFlag::StereoOutput);
    EXPECT_EQ(pull(16, Layout::FloatMono), AE_ERR_FAILED);
    EXPECT_EQ(block, (TSamples{1, 1, 2, 2, -1, -1, -1, -1}));
}

TEST_F(EffectCalc, PushedInputThatCannotBeWidenedDoesNotPlayButItsLatencyIsKnown)
{
    effect.latencyFrames = 5;
    effect.AddEffectFlags(EffectFlag::StereoOutput);
    Start(FormatFlag::Buffered);
    EXPECT_EQ(effect.LocalPlayStart(), AE_ERR_MISSING);
    EXPECT_FALSE(effect.HasState(StateFlag::LocalPlaying));
    EXPECT_EQ(effect.GetLatency(/*update*/ false, /*raw*/ true), 5);
}

TEST_F(EffectCalc, BufferedEffectGivesExactlyItsLatencyInSilenceAndThenItsInput)
{
    effect.latencyFrames = 1000;
    Start(FormatFlag::Buffered);

    TSamples output;
    for (const int frames : {300, 1, 512, 400, 787})
    {
        TSamples block = Ramp(static_cast<int>(output.size()) + 1, frames);
        ASSERT_EQ(Push(block), ByteCount(block));
        output = Joined(output, block);
    }
    EXPECT_EQ(output, Joined(TSamples(1000), Ramp(1, 1000)));
}

TEST_F(EffectCalc, TakesPushedInputInWholeFramesSoThatTheStreamStaysAligned)
{
    effect.latencyFrames = 2;
    Start(FormatFlag::Buffered);
    TSamples block = Ramp(1, 4);
    ASSERT_EQ(Push(block), ByteCount(block));

    TSamples odd = {5, 6.1f};
    EXPECT_EQ(effect.Calc(Bytes(odd), 6, -1, &descriptor), 4);
    EXPECT_EQ(odd[0], 3);
    block = Ramp(6, 4);
    EXPECT_EQ(Push(block), ByteCount(block));
    EXPECT_EQ(block, Ramp(4, 4));
}

TEST_F(EffectCalc, UnderrunRestartsTheStreamWithDryInputForTheLatency)
{
    effect.latencyFrames = 4;
    effect.SetParameterValueByID(CTestEffect::kGain, 2, true);
    Start(FormatFlag::Buffered);
    TSamples block = Ramp(1, 6);
    Push(block);

    effect.calculate = [&](uint8_t*, int bytes, TCalcInfo&) { return effect.ReadInput(bytes * 2) ? AE_OK : -1; };
    EXPECT_EQ(Push(block), AE_ERR_UNDERRUN);
    EXPECT_EQ(effect.GetPlayPosition(PlayPosition::BytesTaken), ByteCount(block));

    effect.calculate = nullptr;
    block = Ramp(101, 6);
    EXPECT_EQ(Push(block), ByteCount(block));
    EXPECT_EQ(block, (TSamples{101, 102, 103, 104, 202, 204}));
    EXPECT_EQ(effect.localStarts, 2);
}

TEST_F(EffectCalc, InPlaceEffectWorksOnTheCallersBlockUnlessItIsOff)
{
    effect.SetParameterValueByID(CTestEffect::kGain, 3, true);
    Start(FormatFlag::InPlace);
    TSamples block{1, 2};
    EXPECT_EQ(Push(block), 8);
    effect.SetEnabled(false);
    EXPECT_EQ(Push(block), 0);
    EXPECT_EQ(block, (TSamples{3, 6}));
    EXPECT_EQ(effect.CalcAsynch(Bytes(block), 8, &descriptor), AE_ERR_BAD_FORMAT);
}

TEST_F(EffectCalc, ChannelSetsAreDelayedInBothClassesThatQueue)
{
    effect.latencyFrames = 3;
    const auto push = [&](int first, int expectedStatus) {
        TSamples left = Ramp(first, 2);
        TSamples right = Ramp(first + 100, 2);
        CAEChannelSet set;
        set.AddChannel(0, Bytes(left), 8);
        set.AddChannel(1, Bytes(right), 8);
        EXPECT_EQ(effect.Calc(nullptr, 0, -1, &descriptor, &set), expectedStatus);
        EXPECT_EQ(set.channels[0], Bytes(left));
        return Joined(left, right);
    };

    Start(FormatFlag::Collect);
    push(1, 0);
    EXPECT_EQ(push(3, 8), (TSamples{1, 2, 101, 102}));
    effect.GlobalPlayStop();

    Start(FormatFlag::Buffered);
    EXPECT_EQ(push(1, 8), TSamples(4));
    EXPECT_EQ(push(3, 8), (TSamples{0, 1, 0, 101}));
}

TEST_F(EffectCalc, NothingTakesTheStreamAwayFromARunningCalculation)
{
    effect.calculate = [&](uint8_t* buffer, int bytes, TCalcInfo&) {
        EXPECT_EQ(effect.Release(), AE_ERR_FAILED);
        EXPECT_EQ(effect.Duplicate(DuplicateFlag::NewInstance), nullptr);
        EXPECT_EQ(effect.CopyFrom(&effect, 0), AE_ERR_MISSING);
        EXPECT_EQ(effect.GlobalPlayStop(), AE_ERR_NOT_OPENED);
        EXPECT_EQ(effect.BeginUpdate(), AE_ERR_EXCLUSIVE_TIMEOUT);
        effect.EndUpdate();

        TSamples other(4, -1.0f);
        std::jthread([&] { EXPECT_EQ(Pull(other), AE_ERR_NOT_READY); }).join();
        EXPECT_EQ(other, TSamples(4, -1.0f));
        return effect.FillInput(buffer, bytes);
    };
    Start();
    EXPECT_EQ(Pull(4), Ramp(1, 4));
    EXPECT_EQ(effect.GetExclusiveCount(), 0);
    EXPECT_EQ(Pull(4), Ramp(5, 4));
    EXPECT_EQ(effect.localStarts, 1);
}

TEST_F(EffectCalc, KeepsItsDataBuffersWhenAnotherThreadResizesThemDuringABlock)
{
    effect.calculate = [&](uint8_t*, int, TCalcInfo&) {
        std::jthread([&] { EXPECT_EQ(effect.CreateDataBuffers(1, 8, Layout::Unset, false), 2); }).join();
        return AE_OK;
    };
    Start(FormatFlag::Buffered);
    TSamples left(2);
    TSamples right(2);
    CAEChannelSet set;
    set.AddChannel(0, Bytes(left), 8);
    set.AddChannel(1, Bytes(right), 8);
    EXPECT_EQ(effect.Calc(nullptr, 0, -1, &descriptor, &set), 8);
    EXPECT_EQ(effect.CreateDataBuffers(1, 8, Layout::Unset, false), 1);
}

TEST_F(EffectCalc, SwitchingFromAnotherThreadLosesNoInput)
{
    effect.calculate = [&](uint8_t* buffer, int bytes, TCalcInfo&) {
        const uint8_t* input = effect.ReadInput(bytes * 2);
        MyMemCopy(buffer, input, bytes);
        return effect.UnreadInput(input + bytes, bytes);
    };
    Start();
    std::jthread switcher([&](std::stop_token stop) {
        for (bool on = false; !stop.stop_requested(); on = !on)
        {
            effect.SetEnabled(on);
            std::this_thread::yield();
        }
    });
    for (int frame = 0; frame < 9000; frame += 3)
        ASSERT_EQ(Pull(3), Ramp(frame + 1, 3));
}

TEST_F(EffectCalc, StartsReportWhyTheyFailed)
{
    TSamples block(4, 1.0f);
    EXPECT_EQ(Pull(block), AE_ERR_NOT_READY);
    EXPECT_EQ(block, TSamples(4));

    format.flags = FormatFlag::Pull | FormatFlag::InPlace;
    EXPECT_EQ(effect.GlobalPlayStart(&format), AE_ERR_BAD_FORMAT);

    format.flags = FormatFlag::Pull;
    format.createDataBuffers = true;
    format.layout = Layout::FloatMono;
    effect.startStatus = AE_ERR_NO_DATA;
    EXPECT_EQ(effect.GlobalPlayStart(&format), AE_ERR_NO_DATA);
    effect.startStatus = AE_OK;
    EXPECT_EQ(effect.GlobalPlayStart(&format), AE_PREPARED);

    EXPECT_EQ(Pull(block, -1), AE_ERR_NULL_ARGUMENT);
    effect.startStatus = AE_ERR_NO_DATA;
    EXPECT_EQ(Pull(block), AE_ERR_NO_DATA);
    EXPECT_FALSE(effect.HasState(StateFlag::LocalPlaying));
    descriptor.type = 6;
    EXPECT_EQ(Pull(block), AE_ERR_BAD_VALUE);
}

TEST_F(EffectCalc, RestartsAtAJumpOnlyWhenItFollowsJumps)
{
    Start();
    TSamples block(4);
    Pull(block, 100);
    Pull(block, 500);
    EXPECT_EQ(effect.GetPlayPosition(PlayPosition::OutputFrame), 108);

    effect.AddEffectFlags(EffectFlag::FollowsJumps);
    Pull(block, 108);
    EXPECT_EQ(effect.localStarts, 1);
    Pull(block, 500);
    EXPECT_EQ(effect.GetPlayPosition(PlayPosition::OutputFrame), 504);
}

TEST_F(EffectCalc, MonoFoldDownWorksOnSingleChannels)
{
    format.contextKind = ContextKind::Mono;
    effect.SetFormat(&format);
    effect.SetProperty(Property::InputLayout, Layout::FloatStereo);
    EXPECT_EQ(ReadProperty(effect, Property::ChannelCount), 2);

    effect.AddSwitchBits(Switch::MonoFoldDown, false);
    EXPECT_EQ(ReadProperty(effect, Property::ChannelCount), 1);
    EXPECT_EQ(ReadProperty(effect, Property::OutputLayout), Layout::FloatMono);
    EXPECT_EQ(ReadProperty(effect, Property::BlockBytes), format.blockBytes / 2);
    EXPECT_EQ(effect.CreateDataBuffers(1, 4096, Layout::FloatStereo, true), 3);
    EXPECT_EQ(effect.CreateDataBuffers(1, 4096, Layout::FloatMono, true), 2);
    EXPECT_EQ(effect.CreateDataBuffers(40, 4096, Layout::FloatMono, false), 32);
}

TEST_F(EffectCalc, FitsDataBuffersToALatency)
{
    Start(FormatFlag::Buffered);
    TSamples input = Ramp(1, 3);
    ASSERT_EQ(effect.WriteDataBuffers(Bytes(input), ByteCount(input), nullptr), AE_OK);
    EXPECT_EQ(effect.FitDataBuffersToLatency(8), 0);
    EXPECT_EQ(effect.FitDataBuffersToLatency(12), 4);
    EXPECT_EQ(effect.FillInput(Bytes(input), 12), AE_OK);
    EXPECT_EQ(input, (TSamples{0, 2, 3}));
}
} // namespace
