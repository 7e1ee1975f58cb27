/*
 * Implements a spin lock on a single counter. Whoever raises it from 0 to 1 holds the lock; others
 * normally take their count back, wait and retry.
 */
#include "Base/Lock.h"

#include <emmintrin.h>

#include <chrono>
#include <thread>
#include <utility>

namespace
{
constexpr int kTriesBetweenSleeps = 10000;

/// Uses up tries until the lock looks free; true when it stopped because a sleep is due.
bool SpinWhileHeld(const TSpinLock& lock, int& tries, uint32_t flags)
{
    for (; tries > 0; --tries)
    {
        _mm_pause();
        if (lock == 0)
            break;
        if ((flags & SpinFlag::SleepPeriodically) && tries % kTriesBetweenSleeps == 0)
            return true;
    }
    return false;
}
} // namespace

bool SpinLockAcquire(TSpinLock& lock, int tries, uint32_t flags)
{
    bool sleepDue = flags & SpinFlag::SleepFirst;
    while (++lock != 1 && tries != kSpinShare)
    {
        if (tries == 0)
        {
            // With `CountOnFailure` the count stays although the answer is false, so the word
            // cannot return to 0 until `SpinLockRelease` has been called for it too.
            if (!(flags & SpinFlag::CountOnFailure))
                --lock;
            return false;
        }

        --lock;
        if (tries > 0)
            --tries;

        // Clears the request as it is read, so each one causes a single sleep.
        if (std::exchange(sleepDue, false))
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        else
            sleepDue = SpinWhileHeld(lock, tries, flags);
    }
    return true;
}

void SpinLockRelease(TSpinLock& lock)
{
    --lock;
}
