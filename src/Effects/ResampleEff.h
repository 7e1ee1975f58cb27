#pragma once

#include "Effects/LinearInterpolator.h"
#include "Effects/TimeEffect.h"

/// Changes tempo and pitch together, as playing faster or slower does: by linear interpolation or, for high quality,
/// through the engine. Its factor and its pitch are two views of one value.
class CResampleEff : public CTimeEffect
{
public:
    explicit CResampleEff(const TAudioFormat* format);

    const char* AE_CALL GetEffectName() override { return "Resample Effect"; }
    TEffectID AE_CALL GetEffectID(int = 0) override { return EffectId::Resample; }
    int AE_CALL OnParameterChanged(int id) override;
    bool AE_CALL IsActive(uint32_t flags = 0) override;
    int AE_CALL OnUpdate(uint32_t maskA, uint32_t maskB) override;

    std::optional<TEngineTail> LeaveChain(CAudioEffect& first) override;
    std::optional<TEngineTail> TakeLeftTail(CAudioEffect* first) override;
    /// The linear way holds no input ahead, but what it would play next differs from the input.
    bool HoldsInputAhead() override { return m_interpolated || HoldsEngineInput(); }

protected:
    int OnPrepare() override;
    int OnUnprepare() override;
    void OnReset() override;
    void OnBeforeInputFill() override { SwitchAllVoiceControls(IsAutomated()); }
    int CalcBuffer(uint8_t* buffer, int bytes, TCalcInfo& info, CAEChannelSet* channels) override;

private:
    /// Starts the interpolation anew; `AE_ERR_BAD_VALUE` for an unknown `SampleFormat`.
    int InitResamplerState(int sampleFormat);
    void ClearResamplerState();

    float BlockFactor();
    int InterpolateBlock(std::span<uint8_t> block, float factor, bool interpolated);
    int GrainResampleAfter(std::span<uint8_t> block, float factor, bool interpolated);
    int GrainResampleBlock(std::span<uint8_t> block, float factor);
    template <typename TSample>
    int LinearResample(CLinearInterpolator<TSample>& interpolator, std::span<uint8_t> block, float factor);
    /// What the interpolation would play next from `source`'s input, for another path to fade in from. The input
    /// stays unread.
    template <typename TSample>
    std::optional<TEngineTail> LinearTail(CLinearInterpolator<TSample> interpolator, float factor,
                                          CAudioEffect& source);

    /// The interpolation as it left the chain before the input that its tail takes could be read, with the effect's
    /// fade that was under way then: the switch off that follows stops that.
    struct TLeftState
    {
        CLinearInterpolator<float> floatInterpolator;
        CLinearInterpolator<int16_t> shortInterpolator;
        float factor;
        bool shortSamples;
        CTailFade fade;
    };

    CLinearInterpolator<float> m_floatInterpolator;
    CLinearInterpolator<int16_t> m_shortInterpolator;
    bool m_interpolated = false; ///< The last block took the linear way.
    /// The factor at which the last block played: what the interpolation would play next goes on at that pace, whatever
    /// the tempo or the bypass has become since.
    float m_playedFactor = 1.0f;
    std::optional<TLeftState> m_left;
};

/// A hidden resample effect with which the host undoes another's factor. It is not saved, and it leaves the host's
/// automation controls alone.
class CInvResampleEffect final : public CResampleEff
{
public:
    explicit CInvResampleEffect(const TAudioFormat* format);

    TEffectID AE_CALL GetEffectID(int = 0) override { return EffectId::InverseResample; }

private:
    int DoLocalPlayStart() override;
    void OnBeforeInputFill() override {}
};
