#include "Editor/AudioFXModule.h"

namespace
{
/// The part of the switch mask that a module reads and writes.
constexpr uint32_t kSwitchBits = 0xFFFF;
constexpr uint32_t kNotSounding = Switch::Bypassed | Switch::Off;
} // namespace

void CAudioFXModule::SetHost(IAudioEffectHost* host)
{
    if (!m_host)
        m_host = host;
}

IAudioEffectHost* CAudioFXModule::GetHost()
{
    if (IAudioEffect* effect = m_host ? nullptr : GetActiveEffect())
        m_host = effect->GetHost();
    return m_host;
}

bool CAudioFXModule::TestHostFlag(HostFlagId id)
{
    return GetHost() && m_host->GetHostFlag(id);
}

IHostObjectAccess* CAudioFXModule::GetHostObjectService()
{
    return m_objectId != 0 ? GetHostService<IHostObjectAccess>(GetHost()) : nullptr;
}

IHostObjectAccess* CAudioFXModule::GetServiceFor(int index)
{
    return m_effectIndexes[index] >= 0 ? GetHostObjectService() : nullptr;
}

IAudioEffect* CAudioFXModule::GetObjectChain()
{
    IHostObjectAccess* objects = GetHostObjectService();
    return objects ? objects->GetObjectChain(m_objectId) : nullptr;
}

double CAudioFXModule::GetHostParameter(HostObjectState state, double fallback)
{
    IHostObjectAccess* objects = GetHostObjectService();
    return objects ? objects->GetEffectState(m_objectId, state) : fallback;
}

IAudioEffect* CAudioFXModule::GetEffect(int index)
{
    return IsEffectIndex(index) ? m_effects[index] : nullptr;
}

TEffectID CAudioFXModule::GetEffectID(int index)
{
    IAudioEffect* effect = GetEffect(index);
    return effect ? effect->GetEffectID() : 0;
}

int CAudioFXModule::GetEffectIndex(int index)
{
    return IsEffectIndex(index) ? m_effectIndexes[index] : -1;
}

IAudioEffect* CAudioFXModule::GetCompoundEffect(int index) const
{
    IAudioEffect* effect = m_effects[index];
    return effect && effect->GetEffectType() == EffectType::Wrapper ? effect : nullptr;
}

IAudioEffect* CAudioFXModule::GetActiveEffect(int index) const
{
    IAudioEffect* wrapper = GetCompoundEffect(index);
    return wrapper ? wrapper->GetInnerEffect(-1) : m_effects[index];
}

const char* CAudioFXModule::GetPresetName(int* index)
{
    IAudioEffect* effect = GetActiveEffect();
    return effect ? effect->GetCurrentPresetDisplayName(index, 0) : "";
}

uint32_t CAudioFXModule::GetSwitchMask() const
{
    IAudioEffect* effect = GetActiveEffect();
    return effect ? effect->GetSwitchMask() & kSwitchBits : 0;
}

uint32_t CAudioFXModule::GetOuterSwitchMask() const
{
    IAudioEffect* wrapper = GetCompoundEffect();
    return wrapper ? wrapper->GetSwitchMask() : GetSwitchMask();
}

uint32_t CAudioFXModule::SetSwitchMask(uint32_t mask)
{
    IAudioEffect* effect = GetActiveEffect();
    if (!effect)
        return 0;

    const uint32_t before = GetSwitchMask();
    const uint32_t after = effect->SetSwitchMask(mask & kSwitchBits, true) & kSwitchBits;
    if (after != before)
        effect->SetStateFlags(StateFlag::Changed);
    return after;
}

bool CAudioFXModule::SetOn(bool on, bool notify)
{
    const bool switched = SwitchEffect(on);
    if (notify && !m_notifySuppressed && m_onState != -1)
    {
        m_onState = on;
        NotifyParent(ModuleNotice::StateChanged);
    }
    return switched;
}

/// Answers true when the host did it, else whether the low byte of the new mask has a bit.
bool CAudioFXModule::SwitchEffect(bool on)
{
    const uint32_t mask = on ? GetOuterSwitchMask() & ~kNotSounding : GetOuterSwitchMask() | Switch::Off;
    if (on && m_effects[0])
        m_effects[0]->SwitchOn(1);

    if (IHostObjectAccess* objects = GetServiceFor(0);
        objects && objects->SetEffectOn(m_objectId, m_effectIndexes[0], on))
        return true;

    IAudioEffect* wrapper = GetCompoundEffect();
    return static_cast<uint8_t>(wrapper ? wrapper->SetSwitchMask(mask, true) : SetSwitchMask(mask)) != 0;
}

int CAudioFXModule::GetOnState(bool refresh)
{
    if (refresh)
        m_onState = !(GetSwitchMask() & kNotSounding);
    return m_onState;
}

void CAudioFXModule::SetBypassed(bool bypassed, int index)
{
    IAudioEffect* effect = IsEffectIndex(index) ? GetActiveEffect(index) : nullptr;
    if (!effect)
        return;

    IHostObjectAccess* objects = GetServiceFor(index);
    if (!objects || !objects->SetEffectBypass(m_objectId, m_effectIndexes[index], bypassed))
        effect->SetBypassed(bypassed);
}

bool CAudioFXModule::GetParameterRange(int id, TParameterRange& range) const
{
    return ReadParameterRange(GetActiveEffect(), id, range);
}

double CAudioFXModule::GetParameter(int id) const
{
    IAudioEffect* effect = GetActiveEffect();
    return effect ? effect->GetParameterValueByID(id) : 0.0;
}

void CAudioFXModule::SetParameter(int id, float value)
{
    IAudioEffect* effect = GetActiveEffect();
    if (!effect)
        return;

    IHostObjectAccess* objects = GetServiceFor(0);
    if (!objects || !objects->SetEffectParameter(m_objectId, m_effectIndexes[0], id, value, 1))
        effect->SetParameterValueByID(id, value, true);
}

int CAudioFXModule::GetParameterStep(int id) const
{
    IAudioEffect* effect = GetActiveEffect();
    return effect ? GetEffectParameterStep(effect, id, m_objectId) : 0;
}

void CAudioFXModule::SetParameterStep(int id, int step)
{
    SetEffectParameterStep(GetActiveEffect(), id, step, true, true, {m_objectId, m_effectIndexes[0]});
}
