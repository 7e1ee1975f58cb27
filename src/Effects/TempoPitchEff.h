#pragma once

#include "Effects/TimeEffect.h"

struct THostSourceRecord;

/// Changes tempo and pitch independently. Before each block it turns its parameters into the engine's mode and values.
class CTempoPitchEff : public CTimeEffect
{
public:
    explicit CTempoPitchEff(const TAudioFormat* format);

    const char* AE_CALL GetEffectName() override { return "Tempo-Pitch effect"; }
    TEffectID AE_CALL GetEffectID(int = 0) override { return EffectId::TempoPitch; }
    void AE_CALL SetParameterValueByID(int id, float value, bool notify, bool clamp = false, TEffectID effectId = 0,
                                       int instance = 0) override;
    int AE_CALL OnParameterChanged(int id) override;
    /// With bit 0 of `flags`, an algorithm that was chosen by hand for one of the host's objects also counts.
    bool AE_CALL IsActive(uint32_t flags = 0) override;
    bool AE_CALL OnBeforePresetLoad() override;
    /// Takes a `TempoPitchCommand`.
    int AE_CALL Command(int command, void* data) override;
    int AE_CALL OnUpdate(uint32_t maskA, uint32_t maskB) override;

    /// Writes the engine mode of the override, or else of the parameter, into the context. Answers a status.
    virtual int MapAlgorithmToEngine(CAsynchFillContext* context);

    std::optional<TEngineTail> LeaveChain(CAudioEffect& first) override;
    /// Whether the last block was the input itself.
    bool PassedThrough() const { return m_passedThrough; }

protected:
    CTempoPitchEff(const TAudioFormat* format, int algorithm);

    int DoGlobalPlayStart() override;
    int DoLocalPlayStart() override;
    int OnPrepare() override { return AE_PREPARED; }
    void OnBeforeInputFill() override;
    /// Answers the largest latency that any tempo-pitch effect of the process has had.
    int OnGetLatency(TLatencyQuery& query) override;
    int CalcBuffer(uint8_t* buffer, int bytes, TCalcInfo& info, CAEChannelSet* channels) override;

private:
    /// How a block follows the large-deviation test.
    struct TDeviationStep
    {
        bool smoothed = false;
        bool hostNotified = false; ///< The host will calculate the object anew; until then the old values hold.
    };

    int SelectedAlgorithm() const;
    bool DeviatesMuch() const;
    TDeviationStep FollowDeviation(uint32_t mode);
    void WriteEngineValues(CAsynchFillContext& context);
    int Stretch(std::span<uint8_t> block, bool passedThrough);
    int PassThrough(std::span<uint8_t> block);
    int FallBack(uint32_t failedMode);
    void NoteLatency();
    const THostSourceRecord* SourceRecord(int sourceType);

    bool m_largeDeviation = false;
    bool m_hasStretched = false;  ///< The engine has had a block since local play start.
    bool m_passedThrough = false; ///< The last block was the input itself.
    std::atomic<int> m_algorithmOverride = AlgorithmId::None;
};

/// A tempo-pitch effect that starts with another algorithm.
template <int kAlgorithm>
class CTempoPitchVariant final : public CTempoPitchEff
{
public:
    explicit CTempoPitchVariant(const TAudioFormat* format) : CTempoPitchEff(format, kAlgorithm) {}
};

using CTempoPitchAutomatic = CTempoPitchVariant<AlgorithmId::Automatic>;
using CTempoPitchStandard = CTempoPitchVariant<AlgorithmId::Standard>;
using CTempoPitchBeatMarker = CTempoPitchVariant<AlgorithmId::Slicing>;

/// Whether the stretching is strong enough for the host's high-quality option to ask for the smoothed algorithm.
/// Never while that option is off or the pitch is automated.
bool IsLargeTempoPitchDeviation(float tempo, float pitch, bool automation);
