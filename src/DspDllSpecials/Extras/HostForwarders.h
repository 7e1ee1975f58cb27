#pragma once

/// Calls that pass straight through to the host. Without the service they do nothing and answer 0.

#include <TempoPitch/HostServices.h>

int HostGetValue(int id);
double HostGetDouble(int id);
void HostSetValues(int a, int b, int c);
void HostSetValue(int a, int b);

bool HostSettings2Slot9(int a, int b, int c);
bool HostSettings2Slot10(int a, int b);
void HostSettings2Slot11(int a, int b);
void HostSettings2Slot12(int a, int b, int c);

// These also answer 0 when the host faults.
int HostQuerySource30(IAudioEffectHost* host, const TAESourceDesc& source);
int HostQuerySource47(IAudioEffectHost* host, const TAESourceDesc& source);
int HostQuerySource50(IAudioEffectHost* host, const TAESourceDesc& source, bool option);

/// Also 0 when the details name no source.
int RequestSourceInfo42(IAudioEffectHost* host, const TAESourceDetails& details);

/// The range that the module gives for a host control's value: -64 to 64. Answers `low`.
float* GetRangeLimits(float* low, float* high);
