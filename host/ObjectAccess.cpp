#include "host/ObjectAccess.h"

#include <TempoPitch/TimeParameters.h>

namespace host
{
namespace
{
/// The second mask of the container's update that switches between its members.
constexpr uint32_t kSwitchMembers = 0x1;
} // namespace

double CObjectAccess::GetEffectState(int, HostObjectState state)
{
    switch (state)
    {
    case HOST_OBJECT_BASE_TEMPO:
        return baseBpm;
    case HOST_OBJECT_KIND:
        return objectKind;
    case HOST_OBJECT_HAS_PATCHED_MARKERS:
        return hasPatchedMarkers;
    default:
        return 1.0;
    }
}

bool CObjectAccess::SetEffectParameter(int objectId, int effectIndex, int parameterId, float value, int notify)
{
    IAudioEffect* effect = GetObjectEffect(objectId, effectIndex);
    if (effect)
        effect->SetParameterValueByID(parameterId, value, notify != 0);
    return effect;
}

IAudioEffect* CObjectAccess::GetObjectChain(int objectId)
{
    return objectId == kObjectId ? &m_chain.Chain() : nullptr;
}

IAudioEffect* CObjectAccess::GetObjectEffect(int objectId, int effectIndex)
{
    return objectId == kObjectId && effectIndex == kEffectIndex ? &m_chain.Active() : nullptr;
}

void CObjectAccess::SwapTimeEffect(int, int objectId, int, int, int)
{
    if (objectId != kObjectId)
        return;

    // With notification the container would put the switch off until its next block; the editor needs it at once.
    const bool resampling = m_chain.Active().GetEffectID() == EffectId::Resample;
    m_chain.Container().SetParameterValueByID(ParameterId::EffectSelection, resampling ? 0.0f : 1.0f, false);
    m_chain.Container().OnUpdate(0, kSwitchMembers);
}
} // namespace host
