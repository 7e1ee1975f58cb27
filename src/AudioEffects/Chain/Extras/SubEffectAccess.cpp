/*
 * Gives access to the effects inside a container by their role, and switches between its tempo and
 * pitch effect and its resampler. Parameter calls look the effect up each time and do nothing, or
 * answer with zero or false, when it is not there. Selecting sets the container's selection
 * parameter and then the switches of the two effects. Synchronising leaves the selection alone and
 * brings the switches in line with it.
 */
#include "AudioEffects/Chain/SubEffectSwitch.h"
#include "AudioEffects/Core/Parameter.h"

#include <TempoPitch/HostServices.h>
#include <TempoPitch/TimeParameters.h>

#include <iterator>

namespace
{
/// In the order of `SubEffect`.
constexpr TEffectID kSubEffectIds[] = {EffectId::TempoPitch, EffectId::Resample, EffectId::UniversalHq,
                                       EffectId::Resynthesis};

double Reciprocal(double value)
{
    // A value near zero has no usable reciprocal, so it counts as the neutral factor 1.
    return IsNear(value, 0.0) ? 1.0 : 1.0 / value;
}

void SetSwitch(IAudioEffect* effect, bool on)
{
    // An effect that is already in the wanted state is not switched again, and null is accepted.
    if (effect && effect->IsEnabled() != on)
        effect->SetEnabled(on);
}
} // namespace

IAudioEffect* CSubEffectSwitch::GetSubEffect(SubEffect which) const
{
    if (which == SubEffect::Active)
        return GetActive();

    const auto index = static_cast<size_t>(which);
    // The value of `which` is the index into the table, so the two orders must agree. A value
    // beyond the table gives null.
    return m_container && index < std::size(kSubEffectIds) ? m_container->FindEffect(kSubEffectIds[index], 0) : nullptr;
}

double CSubEffectSwitch::GetSubEffectParameter(SubEffect which, int id) const
{
    IAudioEffect* effect = GetSubEffect(which);
    return effect ? effect->GetParameterValueByID(id) : 0.0;
}

bool CSubEffectSwitch::GetSubEffectParameterRange(SubEffect which, int id, float* minimum, float* maximum,
                                                  float* defaultValue) const
{
    IAudioEffect* effect = GetSubEffect(which);
    return effect && effect->GetParameterRangeByID(id, minimum, maximum, defaultValue);
}

void CSubEffectSwitch::SetSubEffectParameter(SubEffect which, int id, float value, bool enable, bool notify) const
{
    IAudioEffect* effect = GetSubEffect(which);
    if (!effect)
        return;

    // The value is set before the effect is switched on, so it does not start with the old one.
    effect->SetParameterValueByID(id, value, notify);
    if (!enable)
        return;

    SetSwitch(effect, true);
    // The bypass is lifted only if the effect really came on.
    if (effect->IsEnabled() && effect->IsBypassed())
        effect->SetBypassed(false);
}

double CSubEffectSwitch::GetSubEffectFactor(SubEffect which) const
{
    // A missing effect reads as 0, which the reciprocal turns into the factor 1.
    return Reciprocal(GetSubEffectParameter(which, ParameterId::Tempo));
}

void CSubEffectSwitch::SetSubEffectFactor(SubEffect which, float factor, bool enable) const
{
    // A factor of 0.8 is stored as a tempo of 1.25, and `GetSubEffectFactor` turns it back.
    SetSubEffectParameter(which, ParameterId::Tempo, static_cast<float>(Reciprocal(factor)), enable, true);
}

bool CSubEffectSwitch::SelectTempoPitch() const
{
    return Select(SubEffect::TempoPitch, SubEffect::Resample);
}

bool CSubEffectSwitch::SelectResample() const
{
    return Select(SubEffect::Resample, SubEffect::TempoPitch);
}

bool CSubEffectSwitch::SyncTempoPitch() const
{
    return Sync(SubEffect::TempoPitch, SubEffect::Resample);
}

bool CSubEffectSwitch::SyncResample() const
{
    return Sync(SubEffect::Resample, SubEffect::TempoPitch);
}

TAESourceDetails CSubEffectSwitch::QueryActiveSourceDetails(const TAESourceDesc& source) const
{
    TAESourceDetails details{};
    IAudioEffect* effect = GetActive();
    // Without an active effect or the host's service, the details stay zeroed.
    if (auto* service = effect ? GetHostService<IHostSourceInfo>(m_container->GetHost()) : nullptr)
        service->GetSourceDetails(&details, effect, source);
    return details;
}

bool CSubEffectSwitch::Select(SubEffect chosen, SubEffect other) const
{
    if (!m_container)
        return false;

    const float selection = chosen == SubEffect::Resample ? 1.0f : 0.0f;
    const double current = m_container->GetParameterValueByID(ParameterId::EffectSelection);
    // The parameter changes only if it lies on the other side of 0.5. Choosing the resampler at
    // 0.0 sets it to 1.0, while a second call finds 1.0 and leaves it.
    if (chosen == SubEffect::Resample ? current < 0.5 : current > 0.5)
    {
        m_container->SetParameterValueByID(ParameterId::EffectSelection, selection, false);
        // The container is told directly, since the line above passes false as its last argument.
        m_container->OnUpdate(0, ContainerUpdate::SwitchSelection);
    }

    // The other effect goes off first, so that this call does not leave both on in between.
    SetSwitch(GetSubEffect(other), false);
    SetSwitch(GetSubEffect(chosen), true);
    // The answer is the container's own state, not whether the chosen effect came on.
    return m_container->IsEnabled();
}

bool CSubEffectSwitch::Sync(SubEffect chosen, SubEffect other) const
{
    // An effect that is not the selected one is left untouched.
    if (!IsSelected(chosen))
        return false;

    IAudioEffect* effect = GetSubEffect(chosen);
    if (IAudioEffect* unselected = GetSubEffect(other); unselected && unselected->IsEnabled())
    {
        // The container's switch overwrites these with the other member's.
        const auto tempo = static_cast<float>(GetSubEffectParameter(chosen, ParameterId::Tempo));
        const auto pitch = static_cast<float>(GetSubEffectParameter(chosen, ParameterId::Pitch));
        m_container->OnParameterChanged(ParameterId::EffectSelection);
        // Passing false for `enable` restores the value without touching the switches the
        // container has just set.
        SetSubEffectParameter(chosen, ParameterId::Tempo, tempo, false, true);
        // Pitch is put back only for the tempo and pitch effect. For the resampler the tempo alone
        // is restored.
        if (chosen == SubEffect::TempoPitch)
            SetSubEffectParameter(chosen, ParameterId::Pitch, pitch, false, true);
    }

    // A selected effect that is off although it reports itself active makes the container apply
    // its selection again.
    if (effect && !effect->IsEnabled() && effect->IsActive())
        m_container->OnParameterChanged(ParameterId::EffectSelection);
    return true;
}
