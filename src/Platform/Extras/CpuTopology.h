#pragma once

#include <cstdint>
#include <string>

enum class TopologyStatus
{
    SingleCoreThreadsOn = 1,
    SingleCoreThreadsOff = 2,
    SingleCore = 4,
    MultiCore = 5,
    MultiCoreThreadsOn = 6,
    MultiCoreThreadsOff = 7,
    ProcessorsWithheld = 8, ///< The process may not use all processors, so they cannot be counted.
};

struct TProcessorTopology
{
    TopologyStatus status = TopologyStatus::ProcessorsWithheld;
    int logical = 0;
    int cores = 1;
    int packages = 1;
    std::string report; ///< A line for each processor.
};

/// Counts the processors by moving the calling thread to each in turn.
TProcessorTopology CountProcessorTopology();

/// 2 when several cores run several threads each, 1 when a single core does, else 0.
int GetProcessorTopologyStatus();

/// The affinity mask of the first thread of each core; the process's own mask when that cannot be found out.
uintptr_t GetFirstThreadPerCoreMask();
