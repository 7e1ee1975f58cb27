/*
 * Runs in-place real transforms on prebuilt plans that callers share, two for each order up to 15.
 * A reference count, changed under a lock, decides when the plans are built and freed, while
 * transforms only read the count and claim a plan through its atomic flag. When both plans are
 * busy or none is ready, a temporary plan does the work.
 */
#include "TempoPitch/Signal/SharedFft.h"

#include "TempoPitch/Signal/RealFft.h"

#include <array>
#include <atomic>
#include <mutex>

namespace
{
constexpr int kPreparedOrders = 16;
constexpr int kBanks = 2;

struct TSharedPlan
{
    CRealFft fft;
    std::atomic_flag claimed;
};

std::array<std::array<TSharedPlan, kPreparedOrders>, kBanks> g_plans;
std::atomic<int> g_references;
/// Effects may be created on several threads at once. Transforms never take this lock.
std::mutex g_referenceLock;

SigStatus Transform(CRealFft& fft, std::span<float> data, FftDirection direction)
{
    return direction == FftDirection::Inverse ? fft.InverseInPlace(data, fft.Length())
                                              : fft.ForwardInPlace(data, fft.Length());
}

/// `NoState` when the plan is taken or was not built.
SigStatus TryShared(TSharedPlan& plan, std::span<float> data, FftDirection direction)
{
    // Claiming does not wait: a taken plan is passed over. Acquire pairs with the release below,
    // so this thread sees the work space as the last user left it.
    if (plan.claimed.test_and_set(std::memory_order_acquire))
        return SigStatus::NoState;
    const SigStatus status = Transform(plan.fft, data, direction);
    plan.claimed.clear(std::memory_order_release);
    return status;
}
} // namespace

void InitSharedFft()
{
    const std::scoped_lock lock(g_referenceLock);
    for (int order = 0; g_references == 0 && order < kPreparedOrders; ++order)
    {
        for (auto& bank : g_plans)
            bank[order].fft.Init(1 << order);
    }
    // Raised only after the plans are built, because a count above 0 is what lets transforms use
    // them.
    ++g_references;
}

int ReleaseSharedFft(bool force)
{
    const std::scoped_lock lock(g_referenceLock);
    // Clamped so that a surplus release, as after a forced one, cannot take the count below 0.
    g_references = force ? 0 : std::max(g_references - 1, 0);
    for (int order = 0; g_references == 0 && order < kPreparedOrders; ++order)
    {
        for (auto& bank : g_plans)
            bank[order].fft.Free();
    }
    return g_references;
}

bool IsSharedFftReady()
{
    return g_references > 0;
}

SigStatus SharedFftTransform(std::span<float> data, int order, FftDirection direction)
{
    if (order < 0 || order > CRealFft::kMaxOrder)
        return SigStatus::BadSize;

    if (order < kPreparedOrders && IsSharedFftReady())
    {
        // The first bank may have come free while the second was being tried.
        for (const int bank : {0, 1, 0})
        {
            const SigStatus status = TryShared(g_plans[bank][order], data, direction);
            if (status != SigStatus::NoState)
                return status;
        }
    }
    CRealFft temporary;
    const SigStatus status = temporary.Init(1 << order);
    return status == SigStatus::Ok ? Transform(temporary, data, direction) : status;
}

SigStatus FftForwardN(std::span<float> data, int length)
{
    // A length of 1,500 rounds to order 11, so 2,048 points are transformed and `data` needs 2,050
    // floats.
    return SharedFftTransform(data, FftOrderOfLength(length), FftDirection::Forward);
}

SigStatus FftInverseN(std::span<float> data, int length)
{
    return SharedFftTransform(data, FftOrderOfLength(length), FftDirection::Inverse);
}
