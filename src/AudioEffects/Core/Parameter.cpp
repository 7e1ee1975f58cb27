/*
 * Holds the identity, reader count and range of an effect's parameters; the value itself is a
 * relaxed atomic, so it orders no other memory between threads, and the range is plain data beside
 * it.
 */
#include "AudioEffects/Core/Parameter.h"

#include <algorithm>

CAudioParameter::CAudioParameter(TEffectID owner, int id, const char* name, uint32_t flags)
    : m_id(id), m_owner(owner), m_flags(flags)
{
    if (name)
        m_name = name;
}

CAudioParameter::~CAudioParameter()
{
    if (m_sharedSlot >= 0)
        ReleaseSharedData();
}

int CAudioParameter::Release()
{
    // A failed exchange reloads the count, so the loop tries again with the current number or
    // stops at 0: from 1 it answers 0, and from 0 it stores nothing and answers 0 too.
    int count = m_useCount;
    while (count > 0 && !m_useCount.compare_exchange_weak(count, count - 1))
    {
    }
    return std::max(count - 1, 0);
}

CAudioParameterValue::CAudioParameterValue(TEffectID owner, const TParameterSpec& spec)
    : CAudioParameter(owner, spec.id, spec.name ? spec.name : "", spec.flags), m_minimum(spec.minimum),
      m_maximum(spec.maximum), m_default(spec.defaultValue), m_value(spec.defaultValue)
{
}

bool CAudioParameterValue::GetRange(float* minimum, float* maximum, float* defaultValue) const
{
    if (minimum)
        *minimum = m_minimum;
    if (maximum)
        *maximum = m_maximum;
    if (defaultValue)
        *defaultValue = m_default;
    return minimum || maximum || defaultValue;
}

bool CAudioParameterValue::SetRange(float minimum, float maximum, float defaultValue)
{
    // Written as a negated whole so that a NaN, which fails each comparison, is refused as well.
    if (!(minimum < maximum && minimum <= defaultValue && defaultValue <= maximum))
        return false;

    m_minimum = minimum;
    m_maximum = maximum;
    m_default = defaultValue;
    return true;
}

void CAudioParameterValue::SetValue(float value, bool clamp)
{
    m_value.store(clamp ? std::clamp(value, m_minimum, m_maximum) : value, std::memory_order_relaxed);
}
