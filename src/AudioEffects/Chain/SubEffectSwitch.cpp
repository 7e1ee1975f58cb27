/*
 * Reads the container's selection parameter, where a value near 0 stands for tempo-pitch and near
 * 1 for resample, and fetches the member it names.
 */
#include "AudioEffects/Chain/SubEffectSwitch.h"

#include "AudioEffects/Core/Parameter.h"

#include <TempoPitch/TimeParameters.h>

IAudioEffect* CSubEffectSwitch::GetActive() const
{
    if (IsSelected(SubEffect::TempoPitch))
        return m_container->FindEffect(EffectId::TempoPitch, 0);
    return IsSelected(SubEffect::Resample) ? m_container->FindEffect(EffectId::Resample, 0) : nullptr;
}

bool CSubEffectSwitch::IsSelected(SubEffect which) const
{
    const double selection = which == SubEffect::Resample ? 1.0 : 0.0;
    // A null container selects nothing, which keeps GetActive from dereferencing it.
    return m_container && IsNear(m_container->GetParameterValueByID(ParameterId::EffectSelection), selection);
}
