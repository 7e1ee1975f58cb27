/*
 * Checks the steps that stretch sound grain by grain: mixing a piece into a buffer, finding the
 * lag between two passages, locating an onset and advancing phases. The inputs are constants,
 * seeded noise or a sine, so each expected number follows from the input. Buffers are interleaved
 * stereo apart from the mono phase vocoder frames, so a position in frames is half the sample
 * index.
 */
#include "Support/Signals.h"
#include "TempoPitch/Signal/Extras/OverlapAdd.h"
#include "TempoPitch/Signal/Extras/SourceCorrelation.h"
#include "TempoPitch/Signal/OnsetRefinement.h"
#include "TempoPitch/Signal/PhaseVocoder.h"
#include "TempoPitch/Signal/Window.h"

#include <gtest/gtest.h>

namespace
{
TEST(OverlapAdd, AddsItsFadesReplacesItsMiddleAndStaysInsideBothBuffers)
{
    constexpr FadeShape kUnknown{2};
    // With source 8 and target 1, the first case fades in as 1 + 8 * 0 and 1 + 8 * 0.5, replaces
    // one frame by 8, then fades out as 1 + 8 * 1, 0.75, 0.5 and 0.25. Fades longer than the piece
    // together are dropped. A fade of unknown shape takes up no room, so the remaining 5 - 2 - 1 =
    // 2 frames land at the start.
    const std::pair<TOverlapAdd, std::vector<float>> cases[] = {
        {{.length = 7, .fadeIn = {2}, .fadeOut = {4}}, {1, 5, 8, 9, 7, 5, 3, 1}},
        {{.length = 3, .fadeIn = {2}, .fadeOut = {2}}, {8, 8, 8, 1, 1, 1, 1, 1}},
        {{.length = 5, .fadeIn = {2.5}}, {1, 4.2, 7.4, 8, 8, 1, 1, 1}},
        {{.length = 3, .fadeIn = {2, FadeShape::RaisedCosine}}, {1, 7, 8, 1, 1, 1, 1, 1}},
        {{.length = 5, .fadeIn = {2, kUnknown}, .fadeOut = {1, kUnknown}}, {8, 8, 1, 1, 1, 1, 1, 1}},
        {{.length = 5, .fadeIn = {4}, .targetOffset = -2}, {5, 7, 8, 1, 1, 1, 1, 1}},
        {{.length = 9, .targetOffset = 6}, {1, 1, 1, 1, 1, 1, 8, 8}},
        {{.sourceOffset = 8, .length = 5}, {8, 8, 1, 1, 1, 1, 1, 1}},
        {{.length = 3, .extraOffset = 8}, {8, 8, 8, 1, 1, 1, 1, 1}},
    };
    const std::vector<float> source(20, 8);
    for (const auto& [piece, expected] : cases)
    {
        std::vector<float> target(16, 1);
        OverlapAddStereoFloat(source, target, piece);
        for (size_t sample = 0; sample < target.size(); ++sample)
            EXPECT_NEAR(target[sample], expected[sample / 2], 1e-5) << testing::PrintToString(expected) << sample;
    }

    std::vector<int16_t> loud = {30000, -30000};
    // The source is a copy because the target is written in place. The one fade frame has weight
    // 1, so 30000 + 30000 has to saturate instead of wrapping.
    OverlapAddStereoShort(std::vector(loud), loud, {.length = 1, .fadeOut = {1}});
    EXPECT_EQ(loud, (std::vector<int16_t>{32767, -32768}));
}

TEST(Correlation, FindsTheLagAndTellsAMatchFromNone)
{
    const std::vector<float> source = WhiteNoise(2 * 4000);
    const TCorrelation correlation{.size = 2048, .count = 1024};
    TFoldedWindows windows;
    // Starts at a value no match gives, so a call that leaves it unwritten fails. The measure is
    // near 0 for equal passages and grows as they differ.
    double similarity = 9;
    for (const int lag : {0, 1, 300, -2, -411})
    {
        EXPECT_EQ(CorrelateStereo(source, 1000, 1000 + lag, correlation, windows, &similarity), lag);
        EXPECT_NEAR(similarity, 0, 1e-9);
    }
    CorrelateStereo(source, 0, 2000, correlation, windows, &similarity);
    EXPECT_GT(similarity, 0.5);

    // A third field of 2 halves the unit of the answer: 300 frames come back as 150.
    EXPECT_EQ(CorrelateStereo(source, 1000, 1300, {2048, 1024, 2}, windows), 150);
    // The passages are 77 frames apart, yet the answer is 0, so a result of 0 alone does not prove
    // that they line up.
    EXPECT_EQ(CorrelateStereo(source, 2900, 2977, correlation, windows), 0);
    EXPECT_EQ(CorrelateStereo(source, 2900, 2976, {4096, 2048}, windows), 76);
}

TEST(OnsetRefinement, FindsWhereTheSoundStartsAndWhereItsAttackComes)
{
    struct TCase
    {
        float floor;
        int start;
        int attack;
        TOnsetRefinement expected;
    };
    // The window holds 2000 frames and results count from its middle, frame 1000: a start at 700
    // gives a correction of 300, an attack at 1400 a carry of 400. An attack at 2000 lies past the
    // end.
    for (const auto& [floor, start, attack, expected] :
         {TCase{0, 700, 2000, {300, 0}}, {0.003f, 500, 2000, {500, 0}}, {0.1f, 0, 1400, {0, 400}}})
    {
        std::vector<float> window = WhiteNoise(4000);
        for (int sample = 0; sample < 4000; ++sample)
            window[sample] *= sample < 2 * start ? floor : sample < 2 * attack ? 0.1f : 1;
        const TOnsetRefinement found = RefineOnset(std::span<const float, 4000>(window));
        EXPECT_EQ(found.correction, expected.correction);
        EXPECT_EQ(found.carry, expected.carry);
    }
}

// Frames are folded at their position in the stream, so a bin's phase moves only by its distance from the tone.
TEST(PhaseVocoder, ContinuesAToneAtTheStretchedPosition)
{
    constexpr int kSize = 512;
    constexpr int kAnalysisHop = 64;
    constexpr int kSynthesisHop = 96;
    // Between two bins, so the phase advance has to be measured and cannot be read off a bin
    // number.
    constexpr double kFrequency = 20.3 / kSize;
    std::vector<float> window(kSize);
    MakeWindow(window, WindowKind::Hann, WindowSymmetry::Periodic);
    std::vector<float> previous(kSize / 2 + 1);
    std::vector<float> accumulated(previous);

    for (int step = 0; step < 300; ++step)
    {
        // The two extra floats make room for the 257 complex bins of the spectrum, which replaces
        // the samples in place.
        std::vector<float> frame(kSize + 2);
        for (int tap = 0, time = step * kAnalysisHop; tap < kSize; ++tap, ++time)
            frame[time % kSize] = window[tap] * static_cast<float>(SineAt(kFrequency, time));
        PhaseVocoderStep(frame, {previous, accumulated}, 1.0 * kSynthesisHop / kAnalysisHop, step == 0);

        // The periodic Hann window is 1 at tap 256, so here the frame shows the tone at full level
        // without overlap-add.
        const int middle = step * kSynthesisHop + kSize / 2;
        ASSERT_NEAR(frame[middle % kSize], SineAt(kFrequency, middle), 0.02) << step;
    }
}
} // namespace
