#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <thread>

/// A lock that its holder may take again. Hold it with `std::scoped_lock`.
class CCriticalSection : public std::recursive_mutex
{
#if defined(__MINGW32__) && defined(__GTHREAD_RECURSIVE_MUTEX_INIT)
public:
    // MinGW's mutex allocates on its first use, and the standard class never gives that back.
    ~CCriticalSection()
    {
        pthread_mutex_destroy(native_handle());
    }
#endif
};

/// The word of a spin lock counts its holders and contenders; 0 is free.
using TSpinLock = std::atomic<int>;

/// As `tries`: count as a holder even when the lock is held. Any other negative number never gives up.
inline constexpr int kSpinShare = -2;

namespace SpinFlag
{
inline constexpr uint32_t SleepFirst = 0x04;        ///< Sleep before the first retry.
inline constexpr uint32_t SleepPeriodically = 0x08; ///< Sleep after every 10,000 tries.
inline constexpr uint32_t CountOnFailure = 0x40;    ///< A caller that gives up is counted as a holder all the same.
} // namespace SpinFlag

/// Takes the lock, spinning for at most `tries` steps; false when it gave up.
bool SpinLockAcquire(TSpinLock& lock, int tries, uint32_t flags);

void SpinLockRelease(TSpinLock& lock);

/// Asks `done` every millisecond until it answers true, for at most `limit` by the clock: a busy machine makes each
/// sleep last longer than asked, and must not stretch the wait with it. Answers the last answer of `done`.
template <typename TDone>
bool PollUntil(TDone done, std::chrono::milliseconds limit)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done())
    {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

/// Holds a spin lock for a scope, if it could be had.
class CSpinLockGuard
{
public:
    CSpinLockGuard(TSpinLock& lock, int tries, uint32_t flags)
        : m_lock(lock), m_held(SpinLockAcquire(lock, tries, flags))
    {
    }
    CSpinLockGuard(const CSpinLockGuard&) = delete;
    CSpinLockGuard& operator=(const CSpinLockGuard&) = delete;
    ~CSpinLockGuard()
    {
        if (m_held)
            SpinLockRelease(m_lock);
    }

    bool IsHeld() const { return m_held; }

private:
    TSpinLock& m_lock;
    bool m_held;
};
