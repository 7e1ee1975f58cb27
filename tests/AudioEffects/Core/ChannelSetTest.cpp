#include "AudioEffects/Core/OwningChannelSet.h"

#include <gtest/gtest.h>

#include <vector>

TEST(ChannelSet, ChannelsShareOneLength)
{
    std::vector<uint8_t> external(2048);
    COwningChannelSet set;
    EXPECT_TRUE(set.AddChannel(0, nullptr, 1024));
    EXPECT_FALSE(set.AddChannel(1, external.data(), 512));
    EXPECT_FALSE(set.AddChannel(1, nullptr, 2048));
    EXPECT_TRUE(set.AddChannel(1, external.data(), 2048));
    EXPECT_EQ(set.GetChannel(1, 1025), nullptr);

    EXPECT_TRUE(set.Advance(64));
    EXPECT_TRUE(set.Advance(64));
    EXPECT_FALSE(set.Advance(32));
    EXPECT_EQ(set.GetChannel(1), external.data() + 64);
    EXPECT_EQ(set.bytesPerChannel, 960);
    set.Rewind();
    EXPECT_EQ(set.RemoveChannel(1), external.data());
    EXPECT_EQ(set.bytesPerChannel, 1024);
    set.RemoveChannel(0);
    EXPECT_EQ(set.bytesPerChannel, 0);
}

TEST(ChannelSet, CopiesMeasuresAndZeroesItsChannels)
{
    float samples[] = {0.05f, -0.1f};
    auto* bytes = reinterpret_cast<uint8_t*>(samples);
    COwningChannelSet set;
    set.AddChannel(0, nullptr, sizeof samples);
    EXPECT_EQ(set.CopyInto(nullptr, bytes, 100, 12), -2);
    EXPECT_EQ(set.CopyInto(nullptr, bytes, sizeof samples, sizeof samples), 0);
    EXPECT_NEAR(set.GetPeakLevelDb(true, -1), -20.0f, 1e-4f);
    EXPECT_EQ(set.GetPeakLevelDb(true, 1), -100.0f);

    // The set still has a block of its own for this index, but it is the channel that must fall silent.
    set.Clear();
    set.AddChannel(0, bytes, sizeof samples);
    set.ZeroAll();
    EXPECT_EQ(set.GetPeakLevelDb(true, 0), -140.0f);
}
