#include "DspDllSpecials/HostAccess.h"

#include <atomic>
#include <cstring>

namespace
{
std::atomic<IHostSettings*> g_settings;
std::atomic<IHostSettings2*> g_settings2;
} // namespace

bool AttachHostServices(IAudioEffectHost* host)
{
    g_settings2 = GetHostService<IHostSettings2>(host);
    g_settings = GetHostService<IHostSettings>(host);
    return g_settings != nullptr;
}

IHostSettings* CachedHostSettings()
{
    return g_settings;
}

IHostSettings2* CachedHostSettings2()
{
    return g_settings2;
}

bool HostGetFlag(HostSettingsGroup group, uint32_t mask)
{
    IHostSettings* settings = g_settings;
    return settings && settings->GetFlag(group, mask);
}

void HostSetFlag(HostSettingsGroup group, uint32_t mask, bool on)
{
    if (IHostSettings* settings = g_settings)
        settings->SetFlag(group, mask, on);
}

std::string HostDataFolder(IAudioEffectHost* host, int folderId)
{
    char folder[kPathBufferSize] = "";
    if (host)
        host->GetDataFolder(folder, folderId, 0);
    return {folder, strnlen(folder, sizeof folder)};
}
