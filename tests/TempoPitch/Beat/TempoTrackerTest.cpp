/*
 * Sets the tracker's state by hand and checks which tempo it settles on and what status text it
 * shows. Tempos come from estimates, taps, a lock, stored records or a histogram, and the tests
 * pit these against each other. The status calls also change the state, so the order of the steps
 * within a test matters.
 */
#include "TempoPitch/Beat/Extras/TempoTracker.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{
constexpr int kBeat = 22050; ///< At 120 beats a minute.

void Tap(CTempoTracker& tracker, int taps, int milliseconds)
{
    tracker.state.tapCount = taps;
    // Taps enclose one gap fewer than their number: five taps at 500 ms span 2,000 ms, which makes
    // 120 a minute.
    tracker.state.tapSpanMilliseconds = (taps - 1) * milliseconds;
}
} // namespace

TEST(TempoTracker, GoesByTheEstimateUntilFiveEvenTapsGiveTheirTempo)
{
    CTempoTracker tracker;
    EXPECT_EQ(tracker.UpdateTapStatus(), "???");
    tracker.state.estimates = {90.0f};
    EXPECT_EQ(tracker.UpdateTapStatus(), "Auto ? 90.0");

    // Four taps are shown but not yet adopted, so the chosen tempo stays at the estimate.
    Tap(tracker, 4, 500);
    EXPECT_EQ(tracker.UpdateTapStatus(), "Tap 120.0");
    EXPECT_EQ(tracker.state.chosenTempo, 90.0f);

    Tap(tracker, 5, 500);
    EXPECT_EQ(tracker.UpdateTapStatus(), "Free 120.0");
    EXPECT_FLOAT_EQ(tracker.state.chosenTempo, 120.0f);
    EXPECT_EQ(tracker.state.source, TempoSource::Tapped);

    // Gaps of 10 ms would mean 6,000 a minute; the tempo shown stops at 300.
    Tap(tracker, 5, 10);
    EXPECT_EQ(tracker.UpdateTapStatus(), "Free 300.0");
}

TEST(TempoTracker, DropsALockThatTheTapsLeave)
{
    CTempoTracker tracker;
    tracker.lockPosition = 0;
    tracker.state.lockedTempo = 121.0f;
    EXPECT_EQ(tracker.UpdateTapAndLockStatus(), "Locked 121.0, Tapped - ");
    Tap(tracker, 5, 500);
    EXPECT_EQ(tracker.UpdateTapAndLockStatus(), "Locked 121.0, Tapped 120.0");
    Tap(tracker, 5, 600);
    EXPECT_EQ(tracker.UpdateTapAndLockStatus(), "Unlocked, Tapped 100.0");
}

TEST(TempoTracker, AdoptsTheRecordWhoseBeatWasTapped)
{
    CTempoTracker tracker;
    tracker.records[3] = {.tempo = 120.0f, .strength = 0.5f, .position = kBeat / 2};
    tracker.records[5] = {.tempo = 120.0f, .strength = 1.0f};
    tracker.records[7] = {.tempo = 120.0f, .strength = 0.1f};

    const auto missing = tracker.CheckMetricRelatives(60.0f, {240.0f, 100.0f}, {1.0f, {}, {}});
    EXPECT_TRUE(!missing[0].half && missing[0].equal && missing[1].half);

    // Gaps of 492 ms make about 122 a minute, yet the tempo chosen below is exactly the 120 of the
    // records.
    Tap(tracker, 5, 492);
    // Eight and a half beats plus 300 frames: close to the beat of record 3, which is half a beat
    // off, and far from that of record 5. The tapped position thus outweighs the greater strength
    // of record 5.
    tracker.state.tappedPosition = 8 * kBeat + kBeat / 2 + 300;
    tracker.UpdateTapAndLockStatus();
    EXPECT_EQ(tracker.state.chosenTempo, 120.0f);

    const TTrackerSlot& slot = *std::ranges::find(tracker.slots, 120.0f, &TTrackerSlot::bestTempo);
    ASSERT_EQ(slot.candidates.size(), 2u);
    EXPECT_EQ(slot.candidates[slot.chosen.value()].position, kBeat / 2);
}

TEST(TempoTracker, EstimatesTheHeaviestTempoOrTheOneThatOthersBearOut)
{
    CTempoTracker tracker;
    // A bin is a tenth of a beat a minute, so 800 stands for 80.0. That peak is the heaviest, but
    // 120.0 is twice 60.0 and one and a half times 80.0.
    for (const auto& [bin, count] : {std::pair{799, 10.0f}, {800, 30.0f}, {801, 10.0f}, {1200, 9.0f}, {600, 8.0f}})
        tracker.state.histogram[bin] = count;

    for (const auto estimate : {&CTempoTracker::EstimateTempoFromHistogram, &CTempoTracker::EstimateTempoFromPeaks})
    {
        EXPECT_FLOAT_EQ((tracker.*estimate)(false), 80.0f);
        EXPECT_FLOAT_EQ((tracker.*estimate)(true), 120.0f);
    }
}

TEST(TempoTracker, RefinesATempoFromDistantOnsets)
{
    // The second onset is 20 frames late after 40 beats, which lengthens a beat by 0.5 frames. The
    // third lies 233 frames short of 56 beats and does not affect the result.
    const int32_t onsets[] = {0, 40 * kBeat + 20, 1234567};
    EXPECT_DOUBLE_EQ(RefineTempoFromOnsets(120.0, onsets), 120.0 * kBeat / (kBeat + 0.5));
    // At 97 the onsets fall about 32.3 and 45.3 beats from the first, so none fits and the tempo
    // comes back unchanged.
    EXPECT_EQ(RefineTempoFromOnsets(97.0, onsets), 97.0);
}
