/*
 * Runs an access violation, a raised Windows exception and a C++ throw inside nested RunGuarded
 * calls, and checks which level reports the failure.
 */
#include "Platform/FaultGuard.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <stdexcept>

namespace
{
void WriteToForbiddenPage()
{
    // Reserved but never committed, so the write has to fault; static keeps it to one reservation
    // for both calls.
    static void* page = VirtualAlloc(nullptr, 1, MEM_RESERVE, PAGE_NOACCESS);
    *static_cast<volatile int*>(page) = 1;
}
} // namespace

TEST(FaultGuard, EndsOnlyTheInnermostGuardedCall)
{
    const struct
    {
        const char* name;
        void (*fault)();
    } cases[] = {
        {"access violation", WriteToForbiddenPage},
        {"raised by Windows", [] { RaiseException(0xE0001234, 0, 0, nullptr); }},
        {"thrown", [] { throw std::runtime_error("thrown"); }},
    };
    for (const auto& [name, fault] : cases)
    {
        SCOPED_TRACE(name);
        bool inner = true;
        EXPECT_TRUE(RunGuarded([&] { inner = RunGuarded(fault); }));
        EXPECT_FALSE(inner);
        EXPECT_FALSE(RunGuarded([&] {
            // A guarded call that has already ended must not take the fault that follows it.
            RunGuarded([] {});
            fault();
        }));
    }
    EXPECT_EQ(GuardedResult([] { return 7; }), 7);
}
