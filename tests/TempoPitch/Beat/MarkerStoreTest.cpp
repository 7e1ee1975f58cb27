/*
 * Checks how markers are merged, thinned, spaced out by a grid and weighed before they become
 * beats, and how the node pool manages its memory. Most marker tests insert markers into a fresh
 * store, run its passes in a fixed order and compare the positions and flags that come out. The
 * weighing test instead emits one strong beat and then asks for the weights of later markers.
 */
#include "TempoPitch/Beat/MarkerStore.h"

#include <gtest/gtest.h>

#include <vector>

using namespace MarkerFlag;

namespace
{
struct TPlaced
{
    int64_t position;
    uint32_t bits;

    bool operator==(const TPlaced&) const = default;
    friend std::ostream& operator<<(std::ostream& out, const TPlaced& marker)
    {
        return out << marker.position << ":" << marker.bits;
    }
};
using TPlacedList = std::vector<TPlaced>;

/// What comes out of a store after all its passes over `cutoff` frames.
TPlacedList Settle(MarkerMode mode, const TPlacedList& markers, int64_t cutoff, int64_t end = kUnknownEnd)
{
    CMarkerStore store;
    store.Init(mode, 0, 44100);
    for (const auto& [position, flags] : markers)
        store.Insert(position, flags);

    CBeatList beats;
    store.MergeTransients();
    store.ResolveConflicts();
    store.FillGrid(cutoff, end);
    store.Emit(beats, cutoff);
    store.PurgeDeleted();
    // Frames this far back are settled by now, so the store has to refuse a marker there.
    EXPECT_EQ(store.Insert(cutoff - store.EmitMargin() - 1, Beat), nullptr);

    TPlacedList settled;
    for (int64_t number = beats.First(); number < beats.Count(); ++number)
        settled.push_back({beats[number].position, beats[number].kindBits});
    return settled;
}
} // namespace

TEST(MarkerStore, MergesAndThinsMarkers)
{
    // Distance decides the second and third case: a transient 2,204 frames behind a beat lends it
    // its flag, while one 2,205 frames behind, 50 ms, is dropped. Protected beats stay although
    // they are only 200 frames apart, and the unthinned mode still reduces two beats on the same
    // frame to one.
    const struct
    {
        MarkerMode mode;
        TPlacedList in;
        TPlacedList out;
    } cases[] = {
        {MarkerMode::Beats, {{9000, Beat}, {3000, Beat}}, {{3000, Beat}, {9000, Beat}}},
        {MarkerMode::Beats, {{3000, Beat}, {5204, Transient}}, {{3000, Beat | Transient}}},
        {MarkerMode::Beats, {{3000, Beat}, {5205, Transient}}, {{3000, Beat}}},
        {MarkerMode::Beats, {{0, Beat | Fixed}, {100, Beat | Transient}}, {{0, Beat}}},
        {MarkerMode::Beats,
         {{2900, Beat}, {3000, Beat | Protected}, {3200, Beat | Protected}},
         {{3000, Beat | Protected}, {3200, Beat | Protected}}},
        {MarkerMode::Unthinned, {{10, Beat}, {20, Beat}, {20, Beat}}, {{10, Beat}, {20, Beat}}},
        {MarkerMode::Graded, {{3000, Beat}, {29'000, Beat}}, {{3000, Beat | BeatKind::Plain}}},
    };
    for (const auto& [mode, in, out] : cases)
        EXPECT_EQ(Settle(mode, in, 30'000), out);
}

TEST(MarkerStore, FillsALongGapForwardsAndLeavesRoomBeforeTheNextMarker)
{
    // A third full step would land at 120,000, only 5,000 frames before the transient, so the last
    // grid marker goes to 115,000 instead.
    const TPlacedList filled{{40'000, Grid}, {80'000, Grid}, {115'000, Grid}, {125'000, Transient}};
    EXPECT_EQ(Settle(MarkerMode::Spectral, {{125'000, Transient}}, 150'000), filled);
}

TEST(MarkerStore, EndsTheGridAtTheEndOfTheStream)
{
    // After 40,000 there are 42,000 frames left. Another full step would leave a stub of 2,000, so
    // the rest is halved at 61,000.
    const TPlacedList ended{{40'000, Grid}, {61'000, Grid}, {82'000, Beat | End | BeatKind::Plain}};
    EXPECT_EQ(Settle(MarkerMode::Spectral, {}, 200'000, 82'000), ended);
}

TEST(MarkerStore, WeighsABeatByItsSoundAndLessBehindAStrongerOne)
{
    CMarkerStore store;
    store.Init(MarkerMode::Measured, 0, 44100, FavouredSound::Dark);
    store.Insert(1000, Beat)->rise = 10'000;
    CBeatList beats;
    // This cutoff is just late enough for the beat at 1,000 to come out, while a marker at 1,010
    // can still be inserted behind it.
    store.Emit(beats, 1001 + store.EmitMargin());

    const auto weightOf = [&](int64_t position, uint32_t flags, int zeroClass) {
        TMarkerNode* marker = store.Insert(position, flags);
        marker->sound = {.level = 30, .zeroClass = zeroClass};
        marker->rise = 2000;
        return store.GetWeight(*marker);
    };
    // Class 3 is the dark sound favoured here; class 1 weighs a tenth of it, and the strong beat
    // just before 1,010 costs a third. A grid marker has no weight and answers -1.
    EXPECT_NEAR(weightOf(20'000, Beat, 3), 0.3, 1e-4);
    EXPECT_NEAR(weightOf(20'000, Beat, 1), 0.03, 1e-4);
    EXPECT_NEAR(weightOf(1010, Beat, 3), 0.2, 1e-4);
    EXPECT_EQ(weightOf(20'000, Grid, 3), -1);
}

TEST(NodePool, FreesSubtreesAndGivesBackOnlyEmptyBlocks)
{
    // Blocks hold two parents on level 0 and three nodes on level 1.
    constexpr CNodePool::TLevelShape kShapes[] = {{sizeof(TPoolParent), 2}, {sizeof(TPoolNode), 3}};
    TPoolParent root{};
    CNodePool pool;
    pool.Init(root, kShapes, 0);

    auto* kept = static_cast<TPoolParent*>(pool.AllocLastChild(&root));
    auto* freed = static_cast<TPoolParent*>(pool.AllocFirstChild(&root));
    pool.AllocLastChild(kept);
    for (int child = 0; child < 5; ++child)
        pool.AllocLastChild(freed);
    // One child of `kept` and five of `freed` fill two blocks of three.
    EXPECT_EQ(pool.Capacity(1), 6);

    pool.FreeNode(freed);
    pool.TrimAll();
    EXPECT_EQ(root.childCount, 1);
    EXPECT_EQ(pool.Used(1), 1);
    // The first block still holds the child of `kept`, so only the second is given back. On level
    // 0 both parents shared one block, which stays for the same reason.
    EXPECT_EQ(pool.Capacity(1), 3);
    EXPECT_EQ(pool.Capacity(0), 2);
}
