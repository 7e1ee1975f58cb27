#pragma once

/// The host's services for code that has no effect at hand. They follow the host that last created an effect; until
/// then every function here answers as if the host had no such service.

#include <TempoPitch/HostServices.h>

#include <string>

/// Remembers the host's two settings services; true when it has the first.
bool AttachHostServices(IAudioEffectHost* host);

IHostSettings* CachedHostSettings();
IHostSettings2* CachedHostSettings2();

bool HostGetFlag(HostSettingsGroup group, uint32_t mask);
void HostSetFlag(HostSettingsGroup group, uint32_t mask, bool on);

/// One of the host's data folders, ending in a backslash; empty without a host.
std::string HostDataFolder(IAudioEffectHost* host, int folderId = 0);
