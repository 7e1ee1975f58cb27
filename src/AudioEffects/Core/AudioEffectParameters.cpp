// Value parameters and their automation.

#include "AudioEffects/Core/AudioEffect.h"
#include "AudioEffects/Core/MemoryStatus.h"

#include <TempoPitch/HostServices.h>

namespace
{
using namespace CommonParameter;

constexpr float kMeterDecay = 0.25f;
constexpr double kFullScale = 2147483648.0;
/// Tells the host that a parameter was set by its id.
constexpr int kChangedById = 16;

bool IsMeter(int id)
{
    return id >= DifferencePeakLeft && id <= PeakRightPre;
}

/// The only ids that an effect may not use twice.
bool MustBeUnique(int id)
{
    return id == 50 || id == 51;
}
} // namespace

int CAudioEffect::AddParameter(const TParameterSpec& spec)
{
    if (IsReserved(spec.id) || (MustBeUnique(spec.id) && FindParameter(spec.id)))
        return AE_ERR_RESERVED_ID;
    if (!(spec.minimum <= spec.defaultValue && spec.defaultValue <= spec.maximum))
        return AE_ERR_BAD_VALUE;
    return AppendParameter(spec);
}

int CAudioEffect::AppendParameter(const TParameterSpec& spec)
{
    return StatusOfAllocating(
        [&] { m_parameters.push_back(std::make_unique<CAudioParameterValue>(GetEffectID(), spec)); });
}

void CAudioEffect::AddParameters(std::span<const TParameterSpec> specs)
{
    for (const TParameterSpec& spec : specs)
    {
        if (AddParameter(spec) == AE_ERR_MISSING)
            throw std::bad_alloc();
    }
}

int CAudioEffect::RemoveParameter(int id)
{
    if (IsReserved(id))
        return AE_ERR_RESERVED_ID;
    if (!HasParameterFlagsByID(id, ParameterFlag::Removable))
        return AE_ERR_MISSING;

    m_parameters.erase(m_parameters.begin() + IndexOfParameter(id));
    return AE_OK;
}

void CAudioEffect::ResetParameters()
{
    for (const auto& parameter : m_parameters)
        parameter->ResetToDefault();
}

int CAudioEffect::IndexOfParameter(int id) const
{
    const auto found = std::ranges::find(m_parameters, id, &CAudioParameterValue::GetID);
    return found != m_parameters.end() ? static_cast<int>(found - m_parameters.begin()) : -1;
}

CAudioParameterValue* CAudioEffect::ParameterAt(int index) const
{
    return index >= 0 && index < std::ssize(m_parameters) ? m_parameters[index].get() : nullptr;
}

int CAudioEffect::GetParameterCount(TEffectID, int)
{
    return static_cast<int>(m_parameters.size());
}

int CAudioEffect::GetParameterID(int index)
{
    if (m_parameters.empty())
        return 0;
    return ParameterAt(index) ? GetParameterIDAt(index) : -1;
}

// The operations by id do not dispatch to those by index: a chain would take the index for one of a member's.

const char* CAudioEffect::GetParameterNameByID(int id, TEffectID, int)
{
    return CAudioEffect::GetParameterName(IndexOfParameter(id));
}

const char* CAudioEffect::GetParameterName(int index, TEffectID, int)
{
    if (m_parameters.empty())
        return nullptr;
    const CAudioParameterValue* parameter = ParameterAt(index);
    return parameter ? parameter->GetName() : "";
}

bool CAudioEffect::GetParameterRangeByID(int id, float* minimum, float* maximum, float* defaultValue, TEffectID, int)
{
    return CAudioEffect::GetParameterRange(IndexOfParameter(id), minimum, maximum, defaultValue);
}

bool CAudioEffect::GetParameterRange(int index, float* minimum, float* maximum, float* defaultValue, TEffectID, int)
{
    const CAudioParameterValue* parameter = ParameterAt(index);
    if (parameter)
        parameter->GetRange(minimum, maximum, defaultValue);
    return parameter != nullptr;
}

bool CAudioEffect::SetParameterRangeByID(int id, float minimum, float maximum, float defaultValue)
{
    const int index = IndexOfParameter(id);
    SetParameterRange(index, minimum, maximum, defaultValue);
    return index >= 0;
}

bool CAudioEffect::SetParameterRange(int index, float minimum, float maximum, float defaultValue)
{
    CAudioParameterValue* parameter = ParameterAt(index);
    return parameter && parameter->SetRange(minimum, maximum, defaultValue);
}

bool CAudioEffect::HasParameterFlagsByID(int id, uint32_t flags)
{
    return HasParameterFlags(IndexOfParameter(id), flags);
}

bool CAudioEffect::HasParameterFlags(int index, uint32_t flags)
{
    const CAudioParameterValue* parameter = ParameterAt(index);
    return parameter && parameter->HasFlags(flags);
}

int CAudioEffect::GetParameterLink(int id) const
{
    const CAudioParameterValue* parameter = FindParameter(id);
    return parameter ? parameter->GetLink() : 0;
}

void CAudioEffect::SetParameterLink(int id, int controlId)
{
    if (CAudioParameterValue* parameter = FindParameter(id))
        parameter->SetLink(controlId);
}

float CAudioEffect::Value(int id) const
{
    const CAudioParameterValue* parameter = FindParameter(id);
    return parameter ? parameter->GetValue() : 0.0f;
}

double CAudioEffect::GetParameterValueByID(int id, TAutomationQuery* query, TEffectID, int)
{
    return CAudioEffect::GetParameterValue(IndexOfParameter(id), query);
}

double CAudioEffect::GetParameterValue(int index, TAutomationQuery* query, TEffectID, int)
{
    CAudioParameterValue* parameter = ParameterAt(index);
    if (!parameter)
        return 0.0;

    if (query)
    {
        query->controlId = parameter->GetLink();
        const bool automated = query->controlId >= 0 && query->component >= 0;
        if (IAudioEffect* chain = automated ? GetFillChain(query->component) : nullptr)
        {
            parameter->GetRange(&query->minimum, &query->maximum, &query->defaultValue);
            return chain->GetFillServiceTime(query);
        }
    }

    const float value = parameter->GetValue();
    if (IsMeter(parameter->GetID()) && (m_meters.beforeEffect || m_meters.afterEffect) && value > 0.0f)
        parameter->SetValue(value * kMeterDecay);
    return value;
}

void CAudioEffect::SetParameterValueByID(int id, float value, bool notify, bool clamp, TEffectID, int)
{
    const int index = IndexOfParameter(id);
    if (index < 0)
        return;

    const float oldValue = m_parameters[index]->GetValue();
    CAudioEffect::SetParameterValue(index, value, notify, clamp);
    if (auto* events = GetHostService<IHostEffectEvents>(m_host))
        events->OnParameterChanged(this, id, oldValue, value, kChangedById);
}

void CAudioEffect::SetParameterValue(int index, float value, bool notify, bool clamp, TEffectID, int)
{
    if (m_parameters.empty())
        return;

    CAudioParameterValue* parameter = ParameterAt(index);
    if (parameter && parameter->GetValue() != value)
    {
        const int id = parameter->GetID();
        OnBeforeParameterChange(id, value);
        parameter->SetValue(value, clamp);

        const bool announce = notify && (IsEnabled() || parameter->HasFlags(ParameterFlag::AnnouncedWhileOff));
        if (announce && IsReserved(id))
            UpdateMeters();
        else if (announce)
            OnParameterChanged(id);
    }
    ClearStateFlags(StateFlag::Default);
    SetStateFlags(StateFlag::Changed);
}

void CAudioEffect::UpdateMeters()
{
    const auto anyInUse = [this](std::initializer_list<int> meters) {
        return std::ranges::any_of(meters, [this](int id) { return FindParameter(id) && Value(id) >= 0.0f; });
    };

    m_meters.beforeEffect = anyInUse({PeakLeftPre, PeakRightPre});
    m_meters.afterEffect = (FindParameter(DryWet) && Value(DryWet) != 1.0f) || Value(DifferenceSignal) == 1.0f ||
                           anyInUse({DifferencePeakLeft, DifferencePeakRight, PeakLeftPost, PeakRightPost});
}

uint32_t CAudioEffect::GetScaledParameterValue(int id)
{
    float minimum = 0.0f;
    float maximum = 0.0f;
    if (!CAudioEffect::GetParameterRangeByID(id, &minimum, &maximum, nullptr) || minimum == maximum)
        return 0;

    const double fraction = (double{Value(id)} - minimum) / (double{maximum} - minimum);
    return fraction > 0.0 ? static_cast<uint32_t>(std::llround(std::min(fraction, 1.0) * kFullScale)) : 0;
}

float CAudioEffect::SetScaledParameterValue(int id, uint32_t scaled)
{
    const int index = IndexOfParameter(id);
    float minimum = 0.0f;
    float maximum = 0.0f;
    if (!CAudioEffect::GetParameterRange(index, &minimum, &maximum, nullptr))
        return 0.0f;

    const auto value = static_cast<float>(minimum + (double{maximum} - minimum) * std::min(scaled / kFullScale, 1.0));
    // Through the override, so that an effect that keeps count of the values its caller gives counts these too.
    SetParameterValue(index, value, /*notify*/ true);
    return value;
}

double CAudioEffect::GetAutomationValue(TAutomationQuery* query)
{
    IAudioEffect* chain = query && query->controlId >= 0 ? GetFillChain(query->component) : nullptr;
    if (!chain || chain->GetEffectType() != EffectType::Chain)
        return 0.0;

    if (query->mode == AutomationMode::Value)
        return chain->GetFillServiceTime(query);
    return query->mode == AutomationMode::Integer ? chain->DeliverToFillService(query) : 0.0;
}

bool CAudioEffect::EnableModuleControl(int id, int enable, int component, int extra)
{
    IAudioEffect* chain = GetFillChain(component);
    if (!chain || chain->GetEffectType() != EffectType::Chain)
        return false;

    const auto request = [&](int control) { return chain->RequestFillService(control, enable, extra) == control; };
    if (id >= 0)
        return request(id);

    bool anyDone = false;
    for (const auto& parameter : m_parameters)
    {
        if (parameter->HasFlags(ParameterFlag::DrivesControl) && parameter->GetLink() >= 0)
            anyDone |= request(parameter->GetLink());
    }
    return anyDone;
}
