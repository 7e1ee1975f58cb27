#pragma once

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <utility>

/// A thread that does one job at a time, while the caller goes on.
///
/// It stops through a flag of its own under its lock, not through a stop token: the standard library of this
/// toolchain ends a wait on a stop token by waiting on a semaphore whose release, on a system without futexes, may go
/// unheard, and a thread made and ended at once then sleeps for good while its owner waits for it to end.
class CWindowThread
{
public:
    CWindowThread() = default;
    CWindowThread(const CWindowThread&) = delete;
    CWindowThread& operator=(const CWindowThread&) = delete;
    ~CWindowThread()
    {
        {
            const std::scoped_lock lock(m_lock);
            m_stopping = true;
        }
        m_wake.notify_all();
        m_thread.join();
    }

    void Post(std::function<void()> job)
    {
        {
            const std::scoped_lock lock(m_lock);
            m_job = std::move(job);
            m_busy = true;
        }
        m_wake.notify_all();
    }

    bool Busy() const { return m_busy; }

    void Wait() const
    {
        while (m_busy)
            std::this_thread::yield();
    }

private:
    void Loop()
    {
        for (;;)
        {
            std::function<void()> job;
            {
                std::unique_lock lock(m_lock);
                m_wake.wait(lock, [this] { return m_job != nullptr || m_stopping; });
                if (!m_job)
                    return;
                job = std::exchange(m_job, nullptr);
            }
            job();
            m_busy = false;
        }
    }

    std::mutex m_lock;
    std::condition_variable m_wake;
    std::function<void()> m_job;
    bool m_stopping = false; ///< Guarded by m_lock.
    std::atomic<bool> m_busy = false;
    std::thread m_thread{[this] { Loop(); }};
};
