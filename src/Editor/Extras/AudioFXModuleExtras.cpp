#include "Editor/AudioFXModule.h"

#include <cmath>

namespace
{
/// The first mask of an update that prepares an effect.
constexpr uint32_t kPrepareUpdate = 0xC000;

bool IsWrapper(IAudioEffect* effect)
{
    return effect && effect->GetEffectType() == EffectType::Wrapper;
}

float FractionToValue(uint32_t fraction, const TParameterRange& range)
{
    const double unit = std::ldexp(double{range.maximum} - range.minimum, -32);
    const double value = fraction * unit + range.minimum;

    // No fraction need stand for exactly 0, so the nearest does.
    return std::abs(value) < unit ? 0.0f : static_cast<float>(value);
}
} // namespace

void CAudioFXModule::ShowToolTip(const std::string& text)
{
    m_toolTip.ShowToolTip(text.c_str(), nullptr, CKW_ToolTip::kAtCursor);
}

bool CAudioFXModule::QueryHost3()
{
    return m_host && m_host->QueryHost(HOST_QUERY_ALLOWS_IDLE, nullptr, nullptr, nullptr, 0) != 0;
}

bool CAudioFXModule::AttachEffectAt(int index, IAudioEffect* effect, TEffectID id, uint32_t findFlags)
{
    if (effect && effect->GetEffectType() == EffectType::Chain)
        effect = effect->FindEffect(id, findFlags);

    m_effects[index] = effect;
    if (effect && index == 0)
        SetHost(effect->GetHost());
    return effect;
}

bool CAudioFXModule::ReattachEffects()
{
    IHostObjectAccess* objects = GetHostObjectService();
    for (int index = 0; objects && index < kEffectCount; ++index)
    {
        if (!m_effects[index])
            continue;

        IAudioEffect* effect = objects->GetObjectEffect(m_objectId, m_effectIndexes[index]);
        if (IAudioEffect* chain = m_compound && !IsWrapper(effect) ? GetObjectChain() : nullptr)
            if (IAudioEffect* found = chain->FindEffect(m_effectIndexes[index], 0); IsWrapper(found))
                effect = found;
        AttachEffectAt(index, effect, EffectId::Any, FindFlag::SkipHidden);
    }
    return m_effects[0];
}

bool CAudioFXModule::RequestEffectUpdate(IAudioEffect* effect, int index)
{
    if (!effect && IsEffectIndex(index))
        effect = GetActiveEffect(index);
    if (!effect)
        return false;

    if (!effect->CheckStateFlag(StateFlag::Prepared) && effect->RequestUpdate(kPrepareUpdate, 0) >= 0)
        effect->SetStateFlags(StateFlag::Prepared);
    return effect->CheckStateFlag(StateFlag::Prepared);
}

void CAudioFXModule::ApplyParameterSnapshot(const TModuleSnapshot& snapshot, IAudioEffect** effectRef, bool maskLast)
{
    if (IAudioEffect* chain = GetObjectChain())
        *effectRef = chain->ReplaceEffectByID(*effectRef, snapshot.effectId, true, true);

    IAudioEffect* effect = *effectRef;
    if (!effect)
        return;

    if (!maskLast)
        effect->SetSwitchMask(snapshot.switchMask, true);
    for (size_t index = 0; index < snapshot.entries.size(); ++index)
    {
        constexpr uint32_t kHasId = TModuleSnapshot::TEntry::kHasId;
        const TModuleSnapshot::TEntry& entry = snapshot.entries[index];
        const int id = static_cast<int>(entry.id & kHasId ? entry.id & (kHasId - 1) : index);
        if (TParameterRange range; ReadParameterRange(effect, id, range))
            effect->SetParameterValueByID(id, FractionToValue(entry.fraction, range), true);
    }
    if (maskLast)
        effect->SetSwitchMask(snapshot.switchMask, true);
}
