#include "DspDllSpecials/Extras/HostForwarders.h"

#include "DspDllSpecials/HostAccess.h"
#include "Platform/FaultGuard.h"

namespace
{
template <typename TService, typename TResult, typename... TParameters, typename... TArguments>
TResult Forward(TService* service, TResult (AE_CALL TService::*slot)(TParameters...), const TArguments&... arguments)
{
    return service ? (service->*slot)(arguments...) : TResult();
}

template <typename TSlot, typename... TArguments>
int AskSourceInfo(IAudioEffectHost* host, TSlot slot, const TArguments&... arguments)
{
    return GuardedResult([&] { return Forward(GetHostService<IHostSourceInfo>(host), slot, arguments...); });
}
} // namespace

int HostGetValue(int id)
{
    return Forward(CachedHostSettings(), &IHostSettings::GetValue, id);
}

double HostGetDouble(int id)
{
    return Forward(CachedHostSettings(), &IHostSettings::GetDouble, id);
}

void HostSetValues(int a, int b, int c)
{
    Forward(CachedHostSettings(), &IHostSettings::SetValues, a, b, c);
}

void HostSetValue(int a, int b)
{
    Forward(CachedHostSettings(), &IHostSettings::SetValue, a, b);
}

bool HostSettings2Slot9(int a, int b, int c)
{
    return Forward(CachedHostSettings2(), &IHostSettings2::Slot9, a, b, c);
}

bool HostSettings2Slot10(int a, int b)
{
    return Forward(CachedHostSettings2(), &IHostSettings2::Slot10, a, b);
}

void HostSettings2Slot11(int a, int b)
{
    Forward(CachedHostSettings2(), &IHostSettings2::Slot11, a, b);
}

void HostSettings2Slot12(int a, int b, int c)
{
    Forward(CachedHostSettings2(), &IHostSettings2::Slot12, a, b, c);
}

int HostQuerySource30(IAudioEffectHost* host, const TAESourceDesc& source)
{
    return AskSourceInfo(host, &IHostSourceInfo::Query30, source);
}

int HostQuerySource47(IAudioEffectHost* host, const TAESourceDesc& source)
{
    return AskSourceInfo(host, &IHostSourceInfo::Query47, source);
}

int HostQuerySource50(IAudioEffectHost* host, const TAESourceDesc& source, bool option)
{
    return AskSourceInfo(host, &IHostSourceInfo::Query50, source, option);
}

int RequestSourceInfo42(IAudioEffectHost* host, const TAESourceDetails& details)
{
    constexpr int kAskingEffect = 157;
    if (details.handle == 0)
        return 0;
    return AskSourceInfo(host, &IHostSourceInfo::Query42, details, kAskingEffect, 0, 0, TAESourceDesc{});
}

float* GetRangeLimits(float* low, float* high)
{
    constexpr float kLimit = 64.0f;
    *low = -kLimit;
    *high = kLimit;
    return low;
}
