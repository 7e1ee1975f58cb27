/*
 * Offers objects for background deletion until one is refused, then checks that those taken are
 * destroyed on another thread.
 */
#include "Effects/BackgroundDeletion.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>

namespace
{
struct TTally
{
    DWORD caller = GetCurrentThreadId();
    std::atomic<int> destroyedElsewhere = 0;
};

void Count(void* object)
{
    auto& tally = *static_cast<TTally*>(object);
    if (GetCurrentThreadId() != tally.caller)
        ++tally.destroyedElsewhere;
}
} // namespace

TEST(BackgroundDeletionSlow, RefusesObjectsBeyondTheLimitOfTheirKindAndDestroysAllThatItTook)
{
    // Static, because the object handed over last is not waited for and may be counted after the
    // test returns.
    static TTally tally;
    int taken = 0;
    while (taken < 100 && DeleteInBackground(ReleasedKind::Engine, &tally, Count))
        ++taken;

    // On a busy machine some objects have gone before the limit is reached.
    EXPECT_GE(taken, 21);
    // Bounds the objects still pending: 45 taken and 5 destroyed leave 40, within 42.
    EXPECT_LE(taken - tally.destroyedElsewhere, 2 * 21);
    taken += DeleteInBackground(ReleasedKind::Ring, &tally, Count);

    for (int waited = 0; waited < 1000 && tally.destroyedElsewhere < taken; ++waited)
        Sleep(10);
    EXPECT_EQ(tally.destroyedElsewhere, taken);
    EXPECT_TRUE(DeleteInBackground(ReleasedKind::Engine, &tally, Count));
}
