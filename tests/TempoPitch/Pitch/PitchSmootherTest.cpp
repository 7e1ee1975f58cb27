/*
 * Puts marks at chosen intervals into a block store, runs the smoother over them and compares the
 * intervals that come out. Regularise first feeds steady marks 200 apart, so that the smoother has
 * a pitch to go by, and then the intervals under test.
 */
#include "TempoPitch/Pitch/PitchSmoother.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
/// The intervals between all marks after the regulariser has seen them, and enough steady ones before them.
std::vector<double> Regularise(const std::vector<double>& intervals)
{
    constexpr int kLeadIn = 20;
    const auto store = std::make_unique<CAnalysisBlockStore>();
    CPitchSmoother smoother(44100);
    double time = 0;
    const auto append = [&](double interval) {
        // Clearing comes before SetTime, as it would wipe the time otherwise, and Commit() then
        // adds the finished mark.
        store->Current() = {};
        store->Current().SetTime(time += interval);
        store->Commit();
    };

    for (int i = 0; i < kLeadIn; ++i)
        append(200);
    smoother.Process(*store);
    // Taken before the marks under test go in, so the first interval read back starts at the last
    // steady mark.
    const int64_t first = store->End();
    std::ranges::for_each(intervals, append);
    smoother.Process(*store);

    EXPECT_EQ((*store)[store->End() - 1].Time(), time) << "the newest mark is left alone";
    std::vector<double> result;
    // The latest marks are not counted yet: of the 11 intervals in the first test 6 come back.
    for (int64_t number = first; number < store->MarkCount(); ++number)
        result.push_back((*store)[number].Time() - (*store)[number - 1].Time());
    return result;
}

std::vector<double> FollowedBy(std::vector<double> intervals, size_t count, double interval)
{
    intervals.insert(intervals.end(), count, interval);
    return intervals;
}

void ExpectIntervals(const std::vector<double>& found, const std::vector<double>& expected)
{
    ASSERT_EQ(found.size(), expected.size());
    for (size_t i = 0; i < found.size(); ++i)
        EXPECT_NEAR(found[i], expected[i], 0.01) << i;
}
} // namespace

TEST(PitchSmoother, SnapsOnlyIntervalsThatAreOnePercentOff)
{
    // 201 is 0.5 percent off and stays, 210 is 5 percent off and becomes 200.
    ExpectIntervals(Regularise(FollowedBy({201, 200, 200, 210}, 7, 200)), {201, 200, 200, 200, 200, 200});
}

TEST(PitchSmoother, DropsASpuriousMark)
{
    // Without the mark between them 60 and 90 make 150, which is then drawn to 200.
    ExpectIntervals(Regularise(FollowedBy({200, 60, 90}, 10, 200)), FollowedBy({}, 7, 200));
}

TEST(PitchSmoother, FillsAGapAndGoesOnFollowingThePitch)
{
    // The gap of 2010 becomes ten intervals of 200, which with the one before and the six after
    // make 17. The step to 180 is 10 percent, yet it lasts and so must not be snapped back.
    const std::vector<double> found = Regularise(FollowedBy(FollowedBy({200, 2010}, 6, 200), 15, 180));
    ExpectIntervals(found, FollowedBy(FollowedBy({}, 17, 200), 10, 180));
}
