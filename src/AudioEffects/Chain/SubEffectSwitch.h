#pragma once

#include <TempoPitch/IAudioEffect.h>
#include <TempoPitch/SourceDesc.h>

enum class SubEffect
{
    Active = -1,
    TempoPitch,
    Resample,
    UniversalHq,
    Resynthesis,
};

/// The way to the members of a tempo-pitch/resample container, which may be null. It owns nothing.
/// Asking for a member that the container does not have yet creates it.
class CSubEffectSwitch
{
public:
    explicit CSubEffectSwitch(IAudioEffect* container) : m_container(container) {}

    /// The member that the container's selection names; null when that is neither 0 nor 1.
    IAudioEffect* GetActive() const;

    // Defined in Extras/. Without the member they answer null, 0 or false and change nothing.

    IAudioEffect* GetSubEffect(SubEffect which) const;
    double GetSubEffectParameter(SubEffect which, int id) const;
    bool GetSubEffectParameterRange(SubEffect which, int id, float* minimum, float* maximum, float* defaultValue) const;
    /// `enable` also switches the member on and takes it out of bypass.
    void SetSubEffectParameter(SubEffect which, int id, float value, bool enable, bool notify) const;
    /// The factor by which the length changes, which is the reciprocal of the tempo; 1 for a tempo of 0.
    double GetSubEffectFactor(SubEffect which) const;
    void SetSubEffectFactor(SubEffect which, float factor, bool enable) const;

    /// Select a member and make it the only one of the two that is on. Answer whether the container is on.
    bool SelectTempoPitch() const;
    bool SelectResample() const;
    /// Bring the switches in line with the selection, keeping the member's values. False when it is not selected.
    bool SyncTempoPitch() const;
    bool SyncResample() const;

    /// What the host knows of a source under the active member; all zeros when it cannot be asked.
    TAESourceDetails QueryActiveSourceDetails(const TAESourceDesc& source) const;

private:
    bool IsSelected(SubEffect which) const;
    bool Select(SubEffect chosen, SubEffect other) const;
    bool Sync(SubEffect chosen, SubEffect other) const;

    IAudioEffect* m_container;
};
