#include "TempoPitch/Signal/OnsetRefinement.h"

#include "Base/Samples.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <optional>

namespace
{
constexpr int kBlockFrames = 100;
constexpr int kBlockSamples = 2 * kBlockFrames;
constexpr int kBlocks = kOnsetReach / kBlockFrames;

constexpr float kSilence = 5 / kShortScale;
constexpr float kQuietShare = 0.1f;
/// A change of texture: the sign changes of a block jump by more than the first, to or from fewer than the second.
constexpr int kCrossingJump = 40;
constexpr int kFewCrossings = 4;
constexpr int kAttackFactor = 10;

struct TBlock
{
    float peak;
    int crossings;
};
using TBlocks = std::array<TBlock, kBlocks>;

TBlocks Measure(std::span<const float> samples)
{
    TBlocks blocks{};
    bool negative = samples[0] < 0;
    for (int index = 0; index < kBlocks; ++index)
    {
        const auto block = samples.subspan(index * kBlockSamples, kBlockSamples);
        blocks[index].peak = PeakFloat(block.data(), kBlockSamples);
        for (const float sample : block)
        {
            blocks[index].crossings += (sample < 0) != negative;
            negative = sample < 0;
        }
    }
    return blocks;
}

/// The last block before the sound: a silent one, else the one after a change of texture, else a quiet one.
std::optional<int> FindLeadIn(const TBlocks& blocks, float level)
{
    for (int index = kBlocks - 1; index >= 0; --index)
    {
        if (blocks[index].peak < kSilence)
            return index;
    }
    for (int index = kBlocks - 1; index >= 1; --index)
    {
        const int earlier = blocks[index - 1].crossings;
        const int later = blocks[index].crossings;
        if (std::abs(later - earlier) > kCrossingJump && std::min(earlier, later) < kFewCrossings)
            return index + 1;
    }
    for (int index = kBlocks - 1; index >= 1; --index)
    {
        if (blocks[index].peak < kQuietShare * level)
            return index;
    }
    return std::nullopt;
}

/// The later a block, the louder it must be to count as the attack.
int FindAttack(const TBlocks& blocks, float level)
{
    for (int index = 0; index < kBlocks; ++index)
    {
        if (blocks[index].peak > static_cast<float>(std::min(index + 2, kAttackFactor)) * level)
            return index;
    }
    return 0;
}
} // namespace

TOnsetRefinement RefineOnset(std::span<const float, 4 * kOnsetReach> window)
{
    const TBlocks before = Measure(window.first(2 * kOnsetReach));
    const TBlocks after = Measure(window.last(2 * kOnsetReach));
    const float level = (after[0].peak + after[1].peak) / 2;
    return {kBlockFrames * (kBlocks - 1 - FindLeadIn(before, level).value_or(kBlocks - 1)),
            kBlockFrames * FindAttack(after, level)};
}
