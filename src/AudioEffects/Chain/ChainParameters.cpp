#include "AudioEffects/Chain/AudioEffChain.h"

int CAudioEffChain::GetParameterCount(TEffectID effectId, int instance)
{
    if (effectId == 0)
        return CAudioEffect::GetParameterCount();

    IAudioEffect* member = FindInstance(effectId, instance);
    return member ? member->GetParameterCount() : 0;
}

const char* CAudioEffChain::GetParameterNameByID(int id, TEffectID effectId, int instance)
{
    if (effectId == 0)
        return CAudioEffect::GetParameterNameByID(id);

    IAudioEffect* member = FindInstance(effectId, instance);
    return member ? member->GetParameterNameByID(id) : nullptr;
}

const char* CAudioEffChain::GetParameterName(int index, TEffectID effectId, int instance)
{
    if (effectId == 0)
        return CAudioEffect::GetParameterName(index);

    IAudioEffect* member = FindInstance(effectId, instance);
    return member ? member->GetParameterName(index) : nullptr;
}

bool CAudioEffChain::GetParameterRangeByID(int id, float* minimum, float* maximum, float* defaultValue,
                                           TEffectID effectId, int instance)
{
    if (effectId == 0)
        return CAudioEffect::GetParameterRangeByID(id, minimum, maximum, defaultValue);

    IAudioEffect* member = FindInstance(effectId, instance);
    return member && member->GetParameterRangeByID(id, minimum, maximum, defaultValue);
}

bool CAudioEffChain::GetParameterRange(int index, float* minimum, float* maximum, float* defaultValue,
                                       TEffectID effectId, int instance)
{
    if (effectId == 0)
        return CAudioEffect::GetParameterRange(index, minimum, maximum, defaultValue);

    IAudioEffect* member = FindInstance(effectId, instance);
    return member && member->GetParameterRange(index, minimum, maximum, defaultValue);
}

double CAudioEffChain::GetParameterValueByID(int id, TAutomationQuery* query, TEffectID effectId, int instance)
{
    if (effectId == 0)
        return CAudioEffect::GetParameterValueByID(id, query);

    IAudioEffect* member = FindInstance(effectId, instance);
    return member ? static_cast<float>(member->GetParameterValueByID(id, query)) : 0.0f;
}

double CAudioEffChain::GetParameterValue(int index, TAutomationQuery* query, TEffectID effectId, int instance)
{
    if (effectId == 0)
        return CAudioEffect::GetParameterValue(index, query);

    IAudioEffect* member = FindInstance(effectId, instance);
    return member ? static_cast<float>(member->GetParameterValue(index, query)) : 0.0f;
}

void CAudioEffChain::SetParameterValueByID(int id, float value, bool notify, bool clamp, TEffectID effectId,
                                           int instance)
{
    if (effectId == 0)
        CAudioEffect::SetParameterValueByID(id, value, notify, clamp);
    else if (IAudioEffect* member = FindInstance(effectId, instance))
        member->SetParameterValueByID(id, value, true, false);
}

void CAudioEffChain::SetParameterValue(int index, float value, bool notify, bool clamp, TEffectID effectId,
                                       int instance)
{
    if (effectId == 0)
        CAudioEffect::SetParameterValue(index, value, notify, clamp);
    else if (IAudioEffect* member = FindInstance(effectId, instance))
        member->SetParameterValue(index, value, true, false);
}

IAudioEffect* CAudioEffChain::FindInstance(TEffectID effectId, int instance)
{
    const CEffectIteration iteration(*this);
    IAudioEffect* member = FindEffect(effectId, 0);
    for (int counted = 0; member && counted != instance; ++counted)
        member = FindNextEffect(effectId, 0);
    return member;
}
