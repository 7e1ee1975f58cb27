/*
 * Checks the helpers for beats, fades and grains on inputs small enough to work out by hand. The
 * beat tests run their filter twice over the same candidates, so a repeat must add nothing, and
 * compare the positions that Positions reads back. The fade and grain tests treat sample vectors
 * as interleaved stereo, so a frame is two values.
 */
#include "TempoPitch/Grains/Extras/BeatFilters.h"
#include "TempoPitch/Grains/Extras/FadeCurveCache.h"
#include "TempoPitch/Grains/Extras/GrainTools.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
std::vector<int64_t> Positions(const CBeatList& beats)
{
    // Count() serves as the end of the numbering and not as a size, so the loop starts at First()
    // and not at 0.
    std::vector<int64_t> positions;
    for (int64_t number = beats.First(); number < beats.Count(); ++number)
        positions.push_back(beats[number].position);
    return positions;
}
} // namespace

TEST(BeatFilters, KeepCandidatesThatAreOnTheGridOrStrongAndNotMasked)
{
    const TBeatCandidate candidates[] = {
        {3000, 1, 10},         // The first.
        {9000, 1, 10},         // Off the grid.
        {11700, 1, 10},        // On the half.
        {22050 + 800, 8, 900}, // On the beat.
        {25000, 11, 500},      // Of a strong class, but much softer than the one just before.
        {36000, 1, 1500},      // Loud.
    };
    CBeatList beats;
    TBeatFilterState state;
    // At 120 a minute and 44100 frames a second, beats are 22050 apart and halves 11025. So 11700
    // is 675 off the half and stays, while 9000 is 2025 off and goes.
    for (int call = 0; call < 2; ++call)
        FilterBeatsByGrid(beats, candidates, {120.0f, 100000}, state);
    EXPECT_EQ(Positions(beats), (std::vector<int64_t>{3000, 11700, 22850, 36000}));
}

TEST(BeatFilters, MergeCandidatesWithoutThoseThatANeighbourOutclasses)
{
    // The gap in class matters and not just the distance: 1 next to 9 falls at 1000 apart, 1 next
    // to 2 stays at 500 apart.
    const TBeatCandidate candidates[] = {{1000, 1}, {2000, 9}, {9000, 1}, {9500, 2}};
    CBeatList beats;
    for (int call = 0; call < 2; ++call)
        MergeBeatCandidates(beats, candidates, 0);
    EXPECT_EQ(Positions(beats), (std::vector<int64_t>{2000, 9000, 9500}));
}

TEST(FadeCurveCache, FadesOnlyWhenItHasBothCurves)
{
    TFadeCurveCache cache;
    std::vector<int16_t> head(6, 1000);
    std::vector<int16_t> tail(4, 1000);
    cache.Build(std::array{5, 3}, 7, FadeDirection::In);
    EXPECT_FALSE(cache.ApplyShort(head, tail, 2));

    cache.Build(std::array{2}, 7, FadeDirection::Out);
    EXPECT_TRUE(cache.ApplyShort(head, tail, 2));
    // Three frames fade in by 0, 1/2 and 1, two fade out by 1 and 0. The 500 also shows that the
    // refused call left head alone, since a second fade would give 250.
    EXPECT_EQ(head, (std::vector<int16_t>{0, 0, 500, 500, 1000, 1000}));
    EXPECT_EQ(tail, (std::vector<int16_t>{1000, 1000, 0, 0}));
}

TEST(GrainTools, StretchAToneBySegmentsWithoutAStepOrADip)
{
    constexpr int kFrames = 12000;
    constexpr int kOverlap = 500;
    constexpr float kAngle = 0.09f;
    std::vector<float> grain;
    for (int i = 0; i < kFrames; ++i)
        grain.insert(grain.end(), 2, std::sin(kAngle * i));

    // The 9 lies far outside a sine, so a frame left unwritten fails the step check.
    std::vector<float> target(4 * kFrames, 9.0f);
    for (const double factor : {0.8, 1.01, 1.25})
    {
        SCOPED_TRACE(factor);
        const int frames = StretchSegmentsFloat(grain, target, factor, kOverlap);
        ASSERT_EQ(frames, static_cast<int>(kFrames * factor));
        EXPECT_EQ(target[2 * frames - 1], grain.back());
        // A sine of 0.09 radians a frame moves by at most 0.09, so the limit leaves a tenth more
        // for the joins.
        for (int i = 1; i < frames; ++i)
            ASSERT_LT(std::abs(target[2 * i] - target[2 * i - 2]), 1.1f * kAngle) << i;

        // The last join is placed by the grain's end, not by the sound.
        for (int i = 0; i < frames / 3; i += 80)
            ASSERT_GT(std::ranges::max(std::span(target).subspan(2 * i, 160)), 0.9f) << i;
    }
    // The 22800 frames would fit into the 24000 of the target, so it is not a lack of room that
    // gives 0.
    EXPECT_EQ(StretchSegmentsFloat(grain, target, 1.9, kOverlap), 0);
}

TEST(GrainTools, ResampleAndNormaliseEachChannelByItself)
{
    std::vector<int16_t> longer(8);
    // The second frame lies halfway, (0 + 10) / 2 = 5 and (100 - 100) / 2 = 0. The last one is
    // repeated, as no frame follows to blend with.
    EXPECT_EQ(ResampleShort(std::vector<int16_t>{0, 100, 10, -100}, longer, 2, 2.0), 4);
    EXPECT_EQ(longer, (std::vector<int16_t>{0, 100, 5, 0, 10, -100, 10, -100}));

    std::vector grain{0.25f, 0.0f, -0.125f, 0.0f};
    // The left peak of 0.25 doubles to 0.5, while the silent right channel must stay 0 and not be
    // divided by its peak.
    NormalizeHalfPeak(grain);
    EXPECT_EQ(grain, (std::vector{0.5f, 0.0f, -0.25f, 0.0f}));
}
