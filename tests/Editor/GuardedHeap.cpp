// The test program's own operator new and delete, which the guard redirects.

#include "GuardedHeap.h"

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <new>

namespace
{
constexpr size_t kPageBytes = 4096;
constexpr size_t kAlignment = 16;
/// Address space only; when it is used up, allocations go to the ordinary heap again.
constexpr size_t kRegionBytes = size_t{256} << 20;

std::atomic<bool> g_guarding = false;
std::atomic<char*> g_region = nullptr;
std::atomic<size_t> g_regionUsed = 0;
/// Allocations to go before the one that fails; 0 when none is to fail.
std::atomic<int> g_untilFailure = 0;
std::atomic<bool> g_failed = false;

bool IsGuarded(const void* block)
{
    const char* region = g_region;
    return region && block >= region && block < region + kRegionBytes;
}

// The block ends where its last page does, so that the unmapped page after it catches an overrun.
void* AllocateGuarded(size_t bytes)
{
    const size_t placed = (std::max<size_t>(bytes, 1) + kAlignment - 1) / kAlignment * kAlignment;
    const size_t committed = (placed + kPageBytes - 1) / kPageBytes * kPageBytes;
    const size_t offset = g_regionUsed.fetch_add(committed + kPageBytes);
    if (offset + committed + kPageBytes > kRegionBytes)
        return nullptr;

    char* pages = g_region.load() + offset;
    if (!VirtualAlloc(pages, committed, MEM_COMMIT, PAGE_READWRITE))
        return nullptr;
    return pages + committed - placed;
}

// The pages are never handed out again, so any later access faults.
void FreeGuarded(void* block)
{
    void* pages = reinterpret_cast<void*>(reinterpret_cast<uintptr_t>(block) / kPageBytes * kPageBytes);
    MEMORY_BASIC_INFORMATION region{};
    if (VirtualQuery(pages, &region, sizeof region) && region.State == MEM_COMMIT)
        VirtualFree(pages, region.RegionSize, MEM_DECOMMIT);
}

void* Allocate(size_t bytes)
{
    for (int until = g_untilFailure; until > 0;)
    {
        if (!g_untilFailure.compare_exchange_weak(until, until - 1))
            continue;
        if (until == 1)
        {
            g_failed = true;
            throw std::bad_alloc();
        }
        break;
    }
    if (g_guarding)
    {
        if (void* block = AllocateGuarded(bytes))
            return block;
    }
    if (void* block = std::malloc(std::max<size_t>(bytes, 1)))
        return block;
    throw std::bad_alloc();
}

void Free(void* block)
{
    if (IsGuarded(block))
        FreeGuarded(block);
    else
        std::free(block);
}
} // namespace

CGuardedHeap::CGuardedHeap()
{
    if (!g_region)
        g_region = static_cast<char*>(VirtualAlloc(nullptr, kRegionBytes, MEM_RESERVE, PAGE_NOACCESS));
    g_guarding = g_region != nullptr;
}

CGuardedHeap::~CGuardedHeap()
{
    g_guarding = false;
}

CFailingAllocation::CFailingAllocation(int number)
{
    g_failed = false;
    g_untilFailure = number;
}

CFailingAllocation::~CFailingAllocation()
{
    g_untilFailure = 0;
}

bool CFailingAllocation::HasFailed() const
{
    return g_failed;
}

void* operator new(size_t bytes)
{
    return Allocate(bytes);
}

void* operator new[](size_t bytes)
{
    return Allocate(bytes);
}

void operator delete(void* block) noexcept
{
    Free(block);
}

void operator delete[](void* block) noexcept
{
    Free(block);
}

void operator delete(void* block, size_t) noexcept
{
    Free(block);
}

void operator delete[](void* block, size_t) noexcept
{
    Free(block);
}
