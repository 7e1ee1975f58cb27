#pragma once

#include "AudioEffects/Core/EffectOperations.h"
#include "Support/Windows/TestEffect.h"
#include "host/Effect.h"
#include "host/Source.h"
#include "host/StandInHost.h"

#include <gtest/gtest.h>

#include <numeric>

using TSamples = std::vector<float>;

/// `count` samples that rise by 1 from `first`.
inline TSamples Ramp(int first, int count)
{
    TSamples samples(count);
    std::iota(samples.begin(), samples.end(), static_cast<float>(first));
    return samples;
}

inline uint8_t* Bytes(TSamples& samples)
{
    return reinterpret_cast<uint8_t*>(samples.data());
}

inline int ByteCount(const TSamples& samples)
{
    return static_cast<int>(samples.size() * sizeof(float));
}

/// A test effect on a host of its own, with a mono source that counts from 1.
class CEffectFixture : public testing::Test
{
protected:
    /// Starts global play in a format class, with float mono blocks.
    void Start(uint32_t formatClass = FormatFlag::Pull)
    {
        format.flags = formatClass;
        // A failed assertion here leaves Start alone; the calling test goes on.
        ASSERT_EQ(effect.GlobalPlayStart(&format), AE_OK);
        effect.SetProperty(Property::InputLayout, Layout::FloatMono);
        effect.SetProperty(Property::DataBufferLayout, Layout::FloatMono);
    }

    int Pull(TSamples& block, int64_t frame = 0)
    {
        return effect.CalcFromSource(Bytes(block), ByteCount(block), &descriptor, frame, Layout::FloatMono,
                                     Layout::FloatMono, host::CSource::Fill);
    }

    TSamples Pull(int frames)
    {
        // The source holds no -1, so a sample that the effect did not write stands out.
        TSamples block(frames, -1.0f);
        EXPECT_EQ(Pull(block), AE_OK);
        return block;
    }

    int Push(TSamples& block, CAEChannelSet* scratch = nullptr)
    {
        return effect.Calc(Bytes(block), ByteCount(block), -1, &descriptor, nullptr, scratch);
    }

    // The order of these members matters: descriptor is made from source, format from standIn, and
    // the effect from format. Destruction runs the other way, so reference lets go of the effect
    // while its host and source still exist.
    host::CStandInHost standIn;
    host::CSource source{{Ramp(1, 10000), 1}};
    TFillSource descriptor = source.Descriptor();
    TAudioFormat format = host::MakeFormat(standIn);
    CEffectRef reference{new CTestEffect(&format)};
    CTestEffect& effect = static_cast<CTestEffect&>(*reference);
};
