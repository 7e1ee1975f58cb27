/*
 * Checks the conversion and crossfading of sample blocks, and the pool that lends scratch memory.
 * Expected blocks are built from the same few values in each layout, so a conversion can be
 * compared byte for byte. The conversion works inside the caller's block, which must have room for
 * the wider result.
 */
#include "AudioEffects/Core/SampleLayout.h"

#include "AudioEffects/Core/Extras/Crossfade.h"
#include "AudioEffects/Core/Extras/ScratchPool.h"

#include <TempoPitch/Status.h>

#include <gtest/gtest.h>

#include <cstring>

namespace
{
/// Two frames of the samples -1, 0.5, ... in a layout; stereo from mono has each twice.
std::vector<uint8_t> Frames(TSampleLayout layout, bool fromMono)
{
    std::vector<float> samples = {-1, 0.5f};
    if (Layout::IsStereo(layout))
        samples = fromMono ? std::vector<float>{-1, -1, 0.5f, 0.5f} : std::vector<float>{-1, 0.5f, 0.25f, 0};

    std::vector<int16_t> shorts;
    // The values convert exactly, -1 to -32768 and 0.5 to 16384, so no rounding can upset the
    // comparison.
    for (const float sample : samples)
        shorts.push_back(static_cast<int16_t>(sample * 32768));

    std::vector<uint8_t> bytes(2 * Layout::FrameBytes(layout));
    std::memcpy(bytes.data(), Layout::IsFloat(layout) ? static_cast<void*>(samples.data()) : shorts.data(),
                bytes.size());
    return bytes;
}

TEST(SampleLayout, WidensInPlaceAndNeverNarrows)
{
    for (const auto& [source, target] : {std::pair{4, 5}, {4, 6}, {4, 7}, {5, 7}, {6, 7}})
    {
        const std::vector expected = Frames(target, !Layout::IsStereo(source));
        std::vector block = Frames(source, false);
        // The block grows to the target size beforehand, because that is the byte count passed on.
        block.resize(expected.size());
        const int bytes = static_cast<int>(block.size());

        EXPECT_EQ(ConvertLayoutInPlace(block.data(), bytes, source, target), AE_OK);
        // The refused way back must leave the block untouched, which the next line confirms.
        EXPECT_EQ(ConvertLayoutInPlace(block.data(), bytes, target, source), AE_ERR_FAILED);
        EXPECT_EQ(block, expected) << source << " to " << target;
    }
    // 100 bytes of layout 4 become 400 in layout 7. An unknown layout and a result too large for
    // an int both give 0.
    EXPECT_EQ(ConvertByteCount(100, 7, 4), 400);
    EXPECT_EQ(ConvertByteCount(100, 8, 4), 0);
    EXPECT_EQ(ConvertByteCount(INT32_MAX, 7, 4), 0);
}

TEST(SampleLayout, CrossfadesFromOneBlockToTheOther)
{
    std::vector<int16_t> first(4, 16384);
    float peak = 0;
    EXPECT_EQ(CrossfadeBlocks(first.data(), first.data(), nullptr, 8, Layout::ShortMono, -1, 1, nullptr, &peak), AE_OK);
    // A null second block counts as silence, so 16384 fades by quarters: 1, 0.75, 0.5 and 0.25 of
    // it.
    EXPECT_EQ(first, (std::vector<int16_t>{16384, 12288, 8192, 4096}));
    EXPECT_EQ(peak, 0.5f);
    // The target starts one sample after its source and overlaps it; the call above used the very
    // same address, which is allowed.
    EXPECT_EQ(CrossfadeBlocks(&first[1], &first[0], nullptr, 6, Layout::ShortMono, 0, 0, nullptr, nullptr),
              AE_ERR_BAD_VALUE);
}

TEST(ScratchPool, KeepsEachThreadsBlocksForItsNextCall)
{
    uint8_t* blocks[3] = {};
    ASSERT_TRUE(GetScratchBuffers(&blocks[0], 100, 3, 0, 1, false));
    ASSERT_TRUE(GetScratchBuffers(&blocks[1], 50, 3, 0, 1, false));
    ASSERT_TRUE(GetScratchBuffers(&blocks[2], 50, 4, 0, 1, false));
    EXPECT_EQ(blocks[0], blocks[1]);
    EXPECT_FALSE(GetScratchBuffers(blocks, 50, 31, 1, 1, false));
    // Slot 3 reused its 100 bytes for the request of 50, and slot 4 took 50 of its own, 150 in
    // all.
    EXPECT_EQ(FreeScratchPool(), 150);
}
} // namespace
