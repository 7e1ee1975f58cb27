#pragma once

/// While one lives, each allocation of the test program gets pages of its own, followed by a page that is never
/// mapped, and loses them when it is freed. An overrun or a use after free then faults at once, where the ordinary heap
/// would often hide it. What was allocated before stays on the ordinary heap, and what was allocated under the guard
/// may be freed after it.
class CGuardedHeap
{
public:
    CGuardedHeap();
    CGuardedHeap(const CGuardedHeap&) = delete;
    CGuardedHeap& operator=(const CGuardedHeap&) = delete;
    ~CGuardedHeap();
};

/// While one lives, the allocation of the test program's that comes `number`th after its construction fails with
/// `std::bad_alloc`.
class CFailingAllocation
{
public:
    explicit CFailingAllocation(int number);
    CFailingAllocation(const CFailingAllocation&) = delete;
    CFailingAllocation& operator=(const CFailingAllocation&) = delete;
    ~CFailingAllocation();

    /// Whether that allocation came.
    bool HasFailed() const;
};
