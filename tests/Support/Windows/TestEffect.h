/*
 * Stands in for a real effect and lets a test steer and watch the calls made to it. The test sets
 * the public fields beforehand to choose the statuses, latency and user data that the hooks
 * answer, and may replace the calculation altogether. The hooks in turn record what they were
 * called with, for the test to read afterwards. Nothing clears the records, so they cover the
 * whole life of the object.
 */
#pragma once

#include "AudioEffects/Core/AudioEffect.h"

#include <functional>

/// An effect that multiplies float samples by a gain, with one of everything that the module's own effects lack:
/// parameter buffers, a memory block, user data and a latency. It starts switched on.
class CTestEffect : public CAudioEffect
{
public:
    static constexpr TEffectID kId = 990;

    // Value parameters, then parameter buffers.
    static constexpr int kGain = 0;
    static constexpr int kSpare = 1;
    static constexpr int kCurve = 7;
    static constexpr int kLabel = 8;

    // The constructor passes the number of these values beside them, so the two change together.
    static constexpr float kDefaultCurve[] = {0.25f, 0.5f};

    explicit CTestEffect(const TAudioFormat* format = nullptr)
        : CAudioEffect(0, EffectFlag::CalcAsynch | EffectFlag::CalcInPlace | EffectFlag::AcceptsChannelSets, format)
    {
        m_effectId = kId;
        AddParameter({kGain, "gain", 0, 4, 1});
        AddParameter({kSpare, "spare", -1, 1, 0, ParameterFlag::Removable});
        AddFloatParameterBuffer({kCurve, "curve", 3, kDefaultCurve, 2});
        AddByteParameterBuffer({.id = kLabel, .name = "label", .count = 8, .flags = ParameterFlag::Text});
        AddByteParameterBuffer({kMemoryBlockId, "memory", 4});
        Reset();
    }

    int latencyFrames = 0;
    int startStatus = AE_OK;  ///< What both start hooks answer.
    int updateStatus = AE_OK; ///< What `OnUpdate` answers.
    std::vector<uint8_t> userData;
    /// When set, it calculates the blocks.
    std::function<int(uint8_t* buffer, int bytes, TCalcInfo& info)> calculate;

    int localStarts = 0;
    std::vector<int> announced;
    std::vector<uint32_t> updates;

    int AE_CALL OnParameterChanged(int id) override
    {
        // Noted before the base class is called, so the id is on record whatever that call
        // answers.
        announced.push_back(id);
        return CAudioEffect::OnParameterChanged(id);
    }

    int AE_CALL OnUpdate(uint32_t, uint32_t maskB) override
    {
        updates.push_back(maskB);
        return updateStatus;
    }

protected:
    // The new instance takes over the format only; statuses, latency, user data and `calculate`
    // start at their defaults.
    IAudioEffect* CreateInstance(TAudioFormat& format, uint32_t) override { return new CTestEffect(&format); }
    int DoGlobalPlayStart() override { return startStatus; }
    int OnGetLatency(TLatencyQuery&) override { return latencyFrames; }

    int DoLocalPlayStart() override
    {
        // Counted before the status is answered, so a start that is made to fail counts too.
        ++localStarts;
        return startStatus;
    }

    int CalcBuffer(uint8_t* buffer, int bytes, TCalcInfo& info, CAEChannelSet* channels) override
    {
        return calculate ? calculate(buffer, bytes, info) : CAudioEffect::CalcBuffer(buffer, bytes, info, channels);
    }

    int DoCalc(uint8_t* buffer, int bytes, CAEChannelSet* channels) override
    {
        const TBlock block{buffer, bytes, channels};
        for (int index = 0; index < block.ChannelCount(); ++index)
        {
            // All samples in a channel's memory get the same gain, so it does not matter how they
            // are interleaved.
            for (float& sample : std::span(reinterpret_cast<float*>(block.Channel(index)), bytes / sizeof(float)))
                sample *= Value(kGain);
        }
        return AE_OK;
    }

    std::span<const uint8_t> GetUserData(int index) override
    {
        // Only index 0 has data; any other index answers an empty span.
        return std::span(userData).first(index ? 0 : userData.size());
    }

    int SetUserData(std::span<const uint8_t> data, int) override
    {
        userData.assign(data.begin(), data.end());
        return AE_OK;
    }
};
