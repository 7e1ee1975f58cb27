#include "Platform/Extras/CpuTopology.h"

#include "Base/Text.h"

#include <windows.h>

#include <cpuid.h>

#include <algorithm>
#include <bit>
#include <set>
#include <vector>

namespace
{
constexpr unsigned kFeatureLeaf = 1;
constexpr unsigned kCacheLeaf = 4;
constexpr unsigned kThreadingBit = 1u << 28;

constexpr const char* kNoCacheLeaf = "\nUser Warning:\n CPUID Leaf 4 is not supported or disabled.\n"
                                     "Please check BIOS and correct system configuration!\n";
constexpr const char* kWithheld = "User Configuration Error:\n"
                                  "Not all logical processors in the system are enabled while running this process.\n";

struct TCpuId
{
    unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
};

/// All zero for a leaf that the processor does not have.
TCpuId ReadCpuId(unsigned leaf)
{
    TCpuId id;
    __get_cpuid_count(leaf, 0, &id.eax, &id.ebx, &id.ecx, &id.edx);
    return id;
}

/// How many threads and cores a package can have, which decides how an APIC id is divided.
struct TPackageShape
{
    unsigned threadsPerCore = 1;
    unsigned cores = 1;
};

TPackageShape ReadPackageShape()
{
    const TCpuId vendor = ReadCpuId(0);
    const TCpuId features = ReadCpuId(kFeatureLeaf);
    const bool knownVendor =
        vendor.ebx == signature_INTEL_ebx && vendor.edx == signature_INTEL_edx && vendor.ecx == signature_INTEL_ecx;
    if (!knownVendor || !(features.edx & kThreadingBit))
        return {};

    const unsigned cores = (ReadCpuId(kCacheLeaf).eax >> 26) + 1;
    return {std::max((features.ebx >> 16 & 0xff) / cores, 1u), cores};
}

struct TProcessor
{
    DWORD_PTR mask;
    unsigned apic, package, core, thread; ///< The last three are the fields of the first, each kept in its place.
};

struct TAffinity
{
    DWORD_PTR process = 0;
    DWORD_PTR system = 0;

    TAffinity() { GetProcessAffinityMask(GetCurrentProcess(), &process, &system); }
    bool HasAllProcessors() const { return process != 0 && process == system; }
};

std::vector<TProcessor> VisitProcessors(const TAffinity& affinity)
{
    const TPackageShape shape = ReadPackageShape();
    const unsigned threadField = std::bit_ceil(shape.threadsPerCore) - 1;
    const unsigned belowPackage = std::bit_ceil(shape.threadsPerCore) * std::bit_ceil(shape.cores) - 1;

    std::vector<TProcessor> processors;
    for (DWORD_PTR mask = 1; mask != 0; mask <<= 1)
    {
        if (!(mask & affinity.system) || !SetThreadAffinityMask(GetCurrentThread(), mask))
            continue;
        Sleep(0);
        const unsigned apic = ReadCpuId(kFeatureLeaf).ebx >> 24;
        processors.push_back(
            {mask, apic, apic & ~belowPackage, apic & belowPackage & ~threadField, apic & threadField});
    }
    SetThreadAffinityMask(GetCurrentThread(), affinity.process);
    Sleep(0);
    return processors;
}

TopologyStatus Classify(const TProcessorTopology& topology)
{
    const bool multiCore = topology.cores > topology.packages;
    if (ReadPackageShape().threadsPerCore == 1)
        return multiCore ? TopologyStatus::MultiCore : TopologyStatus::SingleCore;
    if (topology.cores < topology.logical)
        return multiCore ? TopologyStatus::MultiCoreThreadsOn : TopologyStatus::SingleCoreThreadsOn;
    return multiCore ? TopologyStatus::MultiCoreThreadsOff : TopologyStatus::SingleCoreThreadsOff;
}

/// Lets the process use every processor for a scope.
class CWidenedAffinity
{
public:
    CWidenedAffinity()
    {
        if (ReadCpuId(0).eax < kCacheLeaf)
            OutputDebugStringA(kNoCacheLeaf);
        Set(before.system);
        if (!TAffinity().HasAllProcessors())
            OutputDebugStringA(kWithheld);
    }
    ~CWidenedAffinity() { Set(before.process); }

    const TAffinity before;

private:
    void Set(DWORD_PTR mask) const
    {
        if (before.process != before.system && SetProcessAffinityMask(GetCurrentProcess(), mask))
            Sleep(0);
    }
};
} // namespace

TProcessorTopology CountProcessorTopology()
{
    TProcessorTopology topology;
    const TAffinity affinity;
    if (!affinity.HasAllProcessors())
        return topology;

    std::set<unsigned> cores, packages;
    for (const TProcessor& p : VisitProcessors(affinity))
    {
        ++topology.logical;
        cores.insert(p.package | p.core);
        packages.insert(p.package);
        topology.report +=
            Format("  AffinityMask = %d; Initial APIC = %d; Physical ID = %d, Core ID = %d,  SMT ID = %d\n",
                   static_cast<int>(p.mask), p.apic, p.package, p.core, p.thread);
    }
    topology.cores = static_cast<int>(cores.size());
    topology.packages = static_cast<int>(packages.size());
    topology.status = Classify(topology);
    return topology;
}

int GetProcessorTopologyStatus()
{
    const CWidenedAffinity widened;
    const TProcessorTopology topology = CountProcessorTopology();
    if (topology.status == TopologyStatus::SingleCoreThreadsOn)
        return topology.packages > 1 ? 2 : 1;
    return topology.status == TopologyStatus::MultiCoreThreadsOn ? 2 : 0;
}

uintptr_t GetFirstThreadPerCoreMask()
{
    const CWidenedAffinity widened;
    const TAffinity affinity;
    if (!affinity.HasAllProcessors())
        return widened.before.process;

    uintptr_t mask = 0;
    for (const TProcessor& processor : VisitProcessors(affinity))
        mask |= processor.thread == 0 ? processor.mask : 0;
    return mask;
}
