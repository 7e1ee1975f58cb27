/*
 * Plays a short mono signal through freshly created converter effects and compares the rendered
 * samples with the expected ones, for several pairs of input and output layouts. A second test
 * checks the reset and change state of new effects, then what a chain prunes.
 */
#include "Support/Windows/ModuleFixture.h"
#include "host/Playback.h"

using Converters = CModuleFixture;

TEST_F(Converters, DeliverEveryBlockInTheCallersLayout)
{
    // Multiples of 1/8 from -1 to 0.75 fit 16 bits exactly at a scale of 32768 (0.375 is 12288),
    // whereas 1.0 would overflow; the exact comparison below relies on that.
    const std::vector<float> samples{-1.0f, 0.5f, 0.25f, -0.125f, 0.75f, 0.0f, -0.5f, 0.375f};
    std::vector<float> doubled;
    // Interleaved stereo with equal channels: -1, 0.5 becomes -1, -1, 0.5, 0.5.
    for (const float sample : samples)
        doubled.insert(doubled.end(), 2, sample);

    const struct
    {
        TEffectID id;
        TSampleLayout input;
        TSampleLayout output;
        const std::vector<float>& expected;
    } cases[] = {
        {EffectId::ShortToFloat, Layout::ShortMono, Layout::FloatMono, samples},
        {EffectId::ShortToFloat, Layout::ShortStereo, Layout::FloatStereo, doubled},
        {EffectId::ShortToFloat, Layout::ShortStereo, Layout::ShortStereo, doubled},
        {EffectId::MonoToStereo, Layout::FloatMono, Layout::FloatStereo, doubled},
        {EffectId::MonoToStereo, Layout::ShortMono, Layout::ShortStereo, doubled},
    };
    for (const auto& [id, input, output, expected] : cases)
    {
        SCOPED_TRACE(testing::Message() << "effect " << id << ", layout " << input << " to " << output);
        const host::TEffectPtr converter = Create(id);
        host::CSource source({samples, 1});
        // Blocks of 2 frames split the 8 source frames into four calls, so errors at block
        // boundaries show too.
        host::CPlayback playback(*converter, source, {.input = input, .output = output, .blockFrames = 2});
        EXPECT_EQ(playback.Render(std::ssize(samples)).samples, expected);
    }
}

TEST_F(Converters, AndThePlaceholderAreNewlyResetAndSoIdleWhenSwitchedOff)
{
    for (const TEffectID id : {EffectId::ShortToFloat, EffectId::MonoToStereo, EffectId::Placeholder})
    {
        const host::TEffectPtr effect = Create(id);
        EXPECT_TRUE(effect->WasReset(false)) << id;
        EXPECT_FALSE(effect->WasChanged(false)) << id;
    }

    const host::TEffectPtr chain = Create(EffectId::Chain);
    chain->InsertEffectByID(EffectId::Placeholder, nullptr, true, nullptr, false);
    chain->InsertEffectByID(EffectId::ShortToFloat, nullptr, true, nullptr, false);
    // Two effects were inserted, yet the expected result is 1.
    EXPECT_EQ(chain->PruneInactiveEffects(false), 1);
}
