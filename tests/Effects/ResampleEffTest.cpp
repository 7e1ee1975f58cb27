#include "Support/Windows/ModuleFixture.h"
#include "host/Playback.h"

#include <TempoPitch/TimeParameters.h>

#include <algorithm>
#include <limits>

namespace
{
/// One step of the ramp. Half of it is still a whole 16-bit value.
constexpr float kStep = 2.0f / host::kShortScale;

/// Rises on the left and falls on the right.
host::TAudio Ramp(int frames = 16000)
{
    host::TAudio ramp;
    for (int i = 0; i < frames; ++i)
        ramp.samples.insert(ramp.samples.end(), {i * kStep, -i * kStep});
    return ramp;
}

/// Whether the frames are those of the ramp at `first`, `first + stride` and so on.
testing::AssertionResult FollowsRamp(const host::TAudio& audio, float first, float stride)
{
    for (int i = 0; i < audio.Frames(); ++i)
    {
        const float position = first + i * stride;
        if (audio.samples[2 * i] != position * kStep || audio.samples[2 * i + 1] != -position * kStep)
            return testing::AssertionFailure()
                   << "frame " << i << " is at " << audio.samples[2 * i] / kStep << ", not " << position;
    }
    return testing::AssertionSuccess();
}

class ResampleEffect : public CModuleFixture
{
protected:
    host::TEffectPtr CreateRunning(float factor)
    {
        host::TEffectPtr effect = Create(EffectId::Resample);
        effect->SetEnabled(true);
        effect->SetParameterValueByID(ParameterId::Tempo, factor, true);
        return effect;
    }

    host::CSource source{Ramp()};
};
} // namespace

TEST_F(ResampleEffect, InterpolatesARampExactlyAcrossUnevenBlocks)
{
    for (const TSampleLayout layout : {Layout::FloatStereo, Layout::ShortStereo})
        for (const float factor : {0.5f, 2.0f, 9.5f})
        {
            SCOPED_TRACE(testing::Message() << "layout " << layout << ", factor " << factor);
            source.position = 0;
            const host::TEffectPtr effect = CreateRunning(factor);
            host::CPlayback playback(*effect, source, {.input = layout, .output = layout});

            host::TAudio output = playback.EmptyOutput();
            for (const int frames : {512, 1, 17, 700, 2, 64})
                playback.RenderBlock(output, frames);
            EXPECT_TRUE(FollowsRamp(output, factor, factor));
        }
}

TEST_F(ResampleEffect, InterpolatesBetweenTheSixteenBitExtremes)
{
    const float top = 32767.0f / host::kShortScale;
    source.audio.samples = {-1.0f, top, top, -1.0f};
    const host::TEffectPtr effect = CreateRunning(0.5f);
    host::CPlayback playback(*effect, source, {.input = Layout::ShortStereo, .output = Layout::ShortStereo});
    EXPECT_EQ(playback.Render(1).samples, std::vector(2, -1.0f / host::kShortScale));
}

TEST_F(ResampleEffect, GoesOnWithoutAGapWhenTheFactorChangesOrItIsBypassed)
{
    const host::TEffectPtr effect = CreateRunning(2.0f);
    host::CPlayback playback(*effect, source, {.blockFrames = 100});
    playback.Render(200);

    effect->SetBypassed(true);
    EXPECT_TRUE(FollowsRamp(playback.Render(300), 401, 1));

    effect->SetBypassed(false);
    effect->SetParameterValueByID(ParameterId::Tempo, 0.5f, true);
    EXPECT_TRUE(FollowsRamp(playback.Render(300), 700.5f, 0.5f));
}

TEST_F(ResampleEffect, LimitsItsFactor)
{
    const std::pair<float, float> strideOfFactor[] = {
        {0.0f, 0.0f}, {5e-7f, 0.0f}, {1e30f, 10.0f}, {std::numeric_limits<float>::quiet_NaN(), 1.0f}};
    for (const auto& [factor, stride] : strideOfFactor)
    {
        source.position = 0;
        const host::TEffectPtr effect = CreateRunning(2.0f);
        effect->SetParameterValueByID(ParameterId::Tempo, factor, false);
        EXPECT_TRUE(FollowsRamp(host::CPlayback(*effect, source).Render(1000), stride, stride)) << factor;
    }
}

TEST_F(ResampleEffect, KeepsFactorAndPitchInStep)
{
    const host::TEffectPtr effect = CreateRunning(2.0f);
    EXPECT_EQ(effect->GetParameterValueByID(ParameterId::Pitch), 12.0);

    effect->SetParameterValueByID(ParameterId::Pitch, -12.0f, true);
    EXPECT_EQ(effect->GetParameterValueByID(ParameterId::Tempo), 0.5);
}

TEST_F(ResampleEffect, LeavesNothingStaleInTheBlockWhenTheSourceFails)
{
    const host::TEffectPtr effect = CreateRunning(2.0f);
    host::CPlayback playback(*effect, source);
    source.failing = true;

    std::vector<uint8_t> block(4096, 0x55);
    playback.Calculate(block);
    EXPECT_EQ(block, std::vector<uint8_t>(4096, 0));
}

// A fill that fails leaves silence, and after it the interpolation goes on from the frame that it reached: first
// through the input that it holds, then through what the source delivers again. Bypassed after its first block, it goes
// on interpolating at factor 1 to keep its delay, and must then take exactly the frames that it played.
TEST_F(ResampleEffect, GoesOnFromTheFrameItReachedWhenFillsFail)
{
    struct TCase
    {
        float factor;
        std::vector<int> failingPulls; ///< Counted from 1.
        int silentFrames;
        bool bypassed = false;
    };
    const TCase cases[] = {
        {2.0f, {4}, 0},             // it plays most of a piece that it holds, and the next fill brings the rest
        {2.0f, {5, 6}, 1},          // it plays all that it holds: the last frame of the block lacks the one after
        {0.5f, {2, 3}, 3},          // it plays the half piece that it holds, then the fill fails again
        {2.5f, {3, 4, 5}, 221},     // and for whole blocks after that
        {2.0f, {5, 6, 7}, 2, true}, // bypassed, it cuts a block short, then goes on from the frame it held
        {2.0f, {7, 8, 9, 10, 11}, 202, true}, // and after whole blocks of silence
    };
    constexpr int kBlockFrames = 100;
    for (const TSampleLayout layout : {Layout::FloatStereo, Layout::ShortStereo})
        for (const auto& [factor, failingPulls, silentFrames, bypassed] : cases)
        {
            SCOPED_TRACE(testing::Message()
                         << "layout " << layout << ", factor " << factor << ", bypassed " << bypassed);
            source.position = 0;
            int pulls = 0;
            source.beforePull = [&, failing = failingPulls] {
                source.failing = std::ranges::find(failing, ++pulls) != failing.end();
            };
            const host::TEffectPtr effect = CreateRunning(factor);
            host::CPlayback playback(*effect, source, {.input = layout, .output = layout, .blockFrames = kBlockFrames});

            host::TAudio heard = playback.EmptyOutput();
            int silent = 0;
            std::vector<uint8_t> block(kBlockFrames * Layout::FrameBytes(layout));
            for (int index = 0; index < 8; ++index)
            {
                playback.Calculate(block);
                effect->SetBypassed(bypassed);
                for (int frame = 0; frame < kBlockFrames; ++frame)
                {
                    const auto sample = [&](int channel) {
                        return Layout::IsFloat(layout)
                                   ? reinterpret_cast<const float*>(block.data())[2 * frame + channel]
                                   : reinterpret_cast<const int16_t*>(block.data())[2 * frame + channel] /
                                         host::kShortScale;
                    };
                    if (sample(0) == 0.0f && sample(1) == 0.0f)
                        ++silent;
                    else
                        heard.samples.insert(heard.samples.end(), {sample(0), sample(1)});
                }
            }
            if (bypassed)
            {
                host::TAudio rest;
                rest.samples.assign(heard.samples.begin() + 2 * kBlockFrames, heard.samples.end());
                heard.samples.resize(2 * kBlockFrames);
                EXPECT_TRUE(FollowsRamp(rest, kBlockFrames * factor + 1, 1));
            }
            EXPECT_TRUE(FollowsRamp(heard, factor, factor));
            EXPECT_EQ(silent, silentFrames);
        }
}

TEST_F(ResampleEffect, KeepsItsSourceThroughAResetDuringPlay)
{
    const host::TEffectPtr effect = CreateRunning(2.0f);
    host::CPlayback playback(*effect, source);
    playback.Render(512);
    const CAsynchFillContext* context = effect->GetFillContext();

    effect->Reset();
    effect->SetParameterValueByID(ParameterId::Tempo, 2.0f, true);
    EXPECT_EQ(effect->GetFillContext(), context);
    EXPECT_TRUE(FollowsRamp(playback.Render(512), 1026, 2));
}

TEST_F(ResampleEffect, HasAHiddenUnsavedInverseVariant)
{
    const host::TEffectPtr inverse = Create(EffectId::InverseResample);
    EXPECT_EQ(inverse->GetEffectID(), EffectId::InverseResample);
    EXPECT_TRUE(inverse->TestEffectFlags(EffectFlag::Hidden) && inverse->TestEffectFlags(EffectFlag::NotSaved));
    EXPECT_EQ(Create(EffectId::ResampleAlias)->GetEffectID(), EffectId::Resample);
}
