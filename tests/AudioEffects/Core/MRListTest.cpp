/*
 * Checks how the per-thread cursors of a list behave while items are added and removed beneath
 * them. Removing an item must leave no cursor on it, and a walk or nested iteration must go on
 * from a valid place.
 */
#include "AudioEffects/Core/MRList.h"

#include <gtest/gtest.h>

namespace
{

class MRList : public testing::Test
{
protected:
    MRList()
    {
        for (int& item : items)
            list.AddTail(&item);
    }

    int items[4] = {0, 1, 2, 3};
    CMRList<int> list{ListCursors::PerThread};
};

} // namespace

TEST_F(MRList, ACursorWaitsAtTheEndForNewItems)
{
    // A new cursor is on no item yet, so there is nothing to remove.
    EXPECT_EQ(list.RemoveAtCursor(), nullptr);
    EXPECT_EQ(list.GetLast(), &items[3]);
    // Reaching the end does not reset the cursor, so the next call picks up an item appended
    // later.
    EXPECT_EQ(list.GetNext(), nullptr);
    int added = 4;
    list.AddTail(&added);
    EXPECT_EQ(list.GetNext(), &added);
}

TEST_F(MRList, RemovalMovesEveryCursorOffTheItem)
{
    constexpr int kOtherThread = 5;
    constexpr int kThreadWithoutSlot = 40;
    list.GetFirst(kOtherThread);
    list.GetFirst(kThreadWithoutSlot);
    list.GetFirst();

    EXPECT_EQ(list.RemoveAtCursor(true), &items[0]);
    EXPECT_EQ(list.GetCurrent(), &items[1]);
    // The successor was not visited yet, so GetNext returns items[1] and does not skip to
    // items[2].
    EXPECT_EQ(list.GetNext(kOtherThread), &items[1]);
    EXPECT_EQ(list.GetNext(kThreadWithoutSlot), &items[1]);
    EXPECT_EQ(list.GetParked(), std::vector{&items[0]});
}

TEST_F(MRList, AWalkSurvivesTheRemovalOfItsItemAndOfTheNext)
{
    std::vector<int> seen;
    for (int* item : list.Walk())
    {
        seen.push_back(*item);
        list.Remove(item);
        // Only the first pass finds this item; later removals of it must do no harm.
        list.Remove(&items[1]);
    }
    EXPECT_EQ(seen, (std::vector{0, 2, 3}));
    EXPECT_EQ(list.GetCount(), 0);
}

TEST_F(MRList, AnIterationRestoresTheCursorUnlessItsItemIsGone)
{
    list.GetFirst();
    for (int depth = 0; depth < 10; ++depth)
    {
        list.BeginIteration();
        list.GetLast();
    }
    for (int depth = 0; depth < 10; ++depth)
        list.EndIteration();
    EXPECT_EQ(list.GetCurrent(), &items[0]);

    // The saved item is removed before the iteration ends, so the cursor stays where it is, on
    // items[3].
    list.BeginIteration();
    list.GetLast();
    list.Remove(&items[0]);
    list.EndIteration();
    EXPECT_EQ(list.GetCurrent(), &items[3]);
}
