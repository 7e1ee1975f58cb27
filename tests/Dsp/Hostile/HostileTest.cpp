// For a longer run set HOSTILE_SECONDS (and SUITE_SECONDS above that); to replay from a round, set HOSTILE_SEED.
// With either of them set, each round prints its seed first, so that a crash names it.

#include "HostileRound.h"
#include "Support/Environment.h"
#include "Support/Windows/HeapUse.h"
#include "Support/Windows/MessageBoxes.h"

#include <gtest/gtest.h>

#include <chrono>

namespace
{
/// For what the module and the runtime set up once, on first use. A leak in each round would be more.
constexpr int64_t kCacheAllowance = 1024;

class HostileHost : public testing::Test
{
protected:
    void RunRound(const host::CModule& module, uint32_t seed)
    {
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        const THostileTally round = CHostileRound(module, m_folder, seed).Run();
        tally.blocks += round.blocks;
        tally.succeeded += round.succeeded;
        EXPECT_EQ(m_boxes.Take(), std::vector<std::string>());
    }

    THostileTally tally;

private:
    CMessageBoxes m_boxes;
    CTempFolder m_folder;
};

using HostileHostSlow = HostileHost;
} // namespace

TEST_F(HostileHost, MayUnloadTheModuleRightAfterTheLastRelease)
{
    for (uint32_t seed = 0; seed < 10 && !HasFailure(); ++seed)
        RunRound(host::CModule(), seed);
}

TEST_F(HostileHostSlow, BreaksNothingAndLeavesNothingBehind)
{
    using Clock = std::chrono::steady_clock;
    constexpr uint32_t kLeastRounds = 100;
    const auto firstSeed = EnvironmentNumber("HOSTILE_SEED");
    const auto seconds = EnvironmentNumber("HOSTILE_SECONDS");
    const auto end = Clock::now() + std::chrono::seconds(seconds.value_or(0));

    const host::CModule module;
    RunRound(module, 0);
    const int64_t before = HeapBytesInUse();

    uint32_t rounds = 0;
    for (; !HasFailure() && (seconds ? rounds == 0 || Clock::now() < end : rounds < kLeastRounds); ++rounds)
    {
        const uint32_t seed = firstSeed.value_or(101) + rounds;
        if (firstSeed || seconds)
            std::cout << "seed " << seed << std::endl;
        RunRound(module, seed);
    }
    EXPECT_LE(HeapGrowthSince(before), kCacheAllowance);

    // A block that fails proves little, so most must get through.
    EXPECT_GT(tally.succeeded, tally.blocks / 2);
    std::cout << rounds << " rounds, " << tally.blocks << " blocks, " << tally.succeeded << " calculated\n";
}
