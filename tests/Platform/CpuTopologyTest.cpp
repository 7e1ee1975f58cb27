/*
 * Compares the counts of the topology code with the affinity masks that Windows reports, and
 * expects a refusal when the process may not use every processor.
 */
#include "Platform/Extras/CpuTopology.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <bit>

TEST(CpuTopology, VisitsEveryProcessorAndPutsTheAffinityBack)
{
    DWORD_PTR process = 0, system = 0;
    GetProcessAffinityMask(GetCurrentProcess(), &process, &system);

    const TProcessorTopology topology = CountProcessorTopology();
    if (process == system)
    {
        EXPECT_EQ(topology.logical, std::popcount(system));
        EXPECT_GE(topology.logical, topology.cores);
        EXPECT_GE(topology.cores, topology.packages);
    }
    else
        EXPECT_EQ(topology.status, TopologyStatus::ProcessorsWithheld);

    EXPECT_LE(GetProcessorTopologyStatus(), 2);
    const uintptr_t firstThreads = GetFirstThreadPerCoreMask();
    EXPECT_NE(firstThreads, 0u);
    EXPECT_EQ(firstThreads & ~system, 0u);
    // SetThreadAffinityMask returns the mask it replaces, so this shows that the counting left the
    // thread on all of the process's processors.
    EXPECT_EQ(SetThreadAffinityMask(GetCurrentThread(), process), process);
}
