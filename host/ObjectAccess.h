/*
 * Presents a time chain to the editor as one object with one effect, known by kObjectId and
 * kEffectIndex. GetObjectEffect asks the chain for its active member on each call, so the same ids
 * can give another effect after SwapTimeEffect. The public fields are what GetEffectState reports.
 */
#pragma once

#include "host/TimeChain.h"

#include <TempoPitch/HostServices.h>

namespace host
{
/// The editor's way to the host's only object, whose one effect is the active member of a time chain.
class CObjectAccess : public IHostObjectAccess
{
public:
    static constexpr int kObjectId = 1;
    static constexpr int kEffectIndex = 0;

    // Only a reference is kept, so the chain must outlive this object.
    explicit CObjectAccess(const CTimeChain& chain) : m_chain(chain) {}
    virtual ~CObjectAccess() = default;

    double baseBpm = 120.0;
    int objectKind = 0;
    // GetEffectState returns this as 1.0 or 0.0.
    bool hasPatchedMarkers = true;

    double AE_CALL GetEffectState(int objectId, HostObjectState state) override;
    void AE_CALL NotifyObjectChanged(int) override {}
    void AE_CALL NotifyEffectChanged(int, int, int) override {}
    int AE_CALL GetObjectInfo(int) override { return 0; }
    // Returned unchanged, as in the reverse direction below: a factor of 2 stays 2.
    double AE_CALL TempoFactorForPitch(int, double pitchFactor) override { return pitchFactor; }
    double AE_CALL PitchFactorForTempo(int, double tempoFactor) override { return tempoFactor; }
    bool AE_CALL SetEffectParameter(int objectId, int effectIndex, int parameterId, float value, int notify) override;
    /// The switches are left to the editor.
    bool AE_CALL SetEffectOn(int, int, int) override { return false; }
    bool AE_CALL SetEffectBypass(int, int, int) override { return false; }
    void AE_CALL HandleSpaceKey(int) override {}
    IAudioEffect* AE_CALL GetObjectChain(int objectId) override;
    IAudioEffect* AE_CALL GetObjectEffect(int objectId, int effectIndex) override;
    void AE_CALL SwapTimeEffect(int, int objectId, int, int, int) override;

private:
    const CTimeChain& m_chain;
};
} // namespace host
