// The driver's window thread has to end whenever its round does, or a round hangs the whole run.

#include "WindowThread.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>

// A round without acts makes its window thread and ends it before that thread has ever waited long: the end has to be
// heard however closely it follows the start. A hang is caught by a limit far above what the rounds take.
TEST(SwitchWindowThread, EndsHoweverSoonAfterItsStartOrItsLastJob)
{
    constexpr int kThreads = 1000;
    constexpr auto kLimit = std::chrono::seconds(30);
    std::promise<int> done;
    std::future<int> ended = done.get_future();
    // The thread owns the promise, so that one which never ends touches nothing of this test's.
    std::thread([done = std::move(done)]() mutable {
        int jobs = 0;
        for (int made = 0; made < kThreads; ++made)
        {
            CWindowThread window;
            if (made % 2 != 0)
            {
                window.Post([&jobs] { ++jobs; });
                window.Wait();
            }
        }
        done.set_value(jobs);
    }).detach();

    ASSERT_EQ(ended.wait_for(kLimit), std::future_status::ready) << "a window thread did not end";
    EXPECT_EQ(ended.get(), kThreads / 2);
}
