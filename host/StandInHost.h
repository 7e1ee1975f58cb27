#pragma once

#include "host/Automation.h"
#include "host/Markers.h"

#include <TempoPitch/HostServices.h>

#include <array>
#include <atomic>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace host
{
/// The host's global settings: groups of flag bits.
class CSettings final : public IHostSettings
{
public:
    bool AE_CALL GetFlag(HostSettingsGroup group, uint32_t mask) override { return m_groups.at(group) & mask; }
    int AE_CALL GetValue(int) override { return 0; }
    double AE_CALL GetDouble(int) override { return 0.0; }
    void AE_CALL SetValues(int, int, int) override {}
    void AE_CALL SetValue(int, int) override {}
    void AE_CALL SetFlag(HostSettingsGroup group, uint32_t mask, bool on) override;

private:
    std::array<std::atomic<uint32_t>, 8> m_groups{};
};

/// A message that the module sent about an algorithm it gave up.
struct TFallbackMessage
{
    HostMessageId id;
    std::array<int, 2> data;

    bool operator==(const TFallbackMessage&) const = default;
};

/// The host object: it does what the module expects of a host and no more. Set the public fields before creating
/// effects; derive from it to answer differently. It must outlive its effects.
class CStandInHost : public IAudioEffectHost
{
public:
    CStandInHost();
    virtual ~CStandInHost() = default;

    int blockBytes = 0;
    int languageId = 1;
    std::string dataFolder;   ///< With its closing backslash; empty for none.
    std::string moduleFolder; ///< Where sibling modules are looked for first.
    std::set<HostFlagId> flags{HOST_FLAG_IGNORE_ALL_PARAMS_NOTIFY, HOST_FLAG_DEFERRED_UPDATES,
                               HOST_FLAG_LEGACY_PARAMS_A};
    CSettings settings;
    CAutomation automation;

    /// Hands the service out from now on; null withdraws it.
    template <typename TService>
    void Offer(std::type_identity_t<TService>* service)
    {
        m_services[TService::kId] = service;
    }

    /// What the module has written and sent so far.
    std::vector<std::string> Log() const;
    std::vector<TFallbackMessage> FallbackMessages() const;

    void AE_CALL HandleSpaceKey(int) override {}
    int AE_CALL GetBlockLength(IAudioEffect*) override { return blockBytes; }
    void AE_CALL NotifyModuleHit(int, int) override {}
    void AE_CALL MapPresetFolder(char*) override {}
    bool AE_CALL GetHostFlag(HostFlagId id) override { return flags.contains(id); }
    void AE_CALL WriteLog(const char* text, int level) override;
    void AE_CALL SendHostMessage(HostMessageId id, const void* data, const double*, const char*, int) override;
    int AE_CALL QueryHost(HostQueryId id, const void*, double*, char*, int) override;
    int AE_CALL GetThreadSlot() override;
    bool AE_CALL MayLock(int) override { return true; }
    bool AE_CALL TestThreadSlotA(int) override { return true; }
    bool AE_CALL TestThreadSlotB(int slot) override { return slot == GetThreadSlot(); }
    bool AE_CALL TestThreadSlotC(int) override { return true; }
    void AE_CALL GetDataFolder(char* folder, int, int) override;
    void AE_CALL GetDspModuleFolder(char* folder, int size, int) override;
    void AE_CALL GetGuiFontName(char* name, int, int) override { *name = '\0'; }
    int AE_CALL GetLanguageId() override { return languageId; }
    void AE_CALL GetChannelMode(int* mode) override { *mode = 2; }
    bool AE_CALL ManagesEffectWindows() override { return false; }
    bool AE_CALL SupportsFeature(HostFeatureId) override { return false; }
    void AE_CALL GetWorkArea(RECT* area) override;
    HWND AE_CALL EffectWindowCommand(EffectWindowCommandId, HWND, void*, int, int) override { return nullptr; }
    void* AE_CALL GetInterface(HostServiceId id) override;
    bool AE_CALL AcceptEffect(IAudioEffect*) override { return true; }

private:
    CMarkerService m_markers;
    std::map<HostServiceId, void*> m_services;
    std::array<std::atomic<uint32_t>, kThreadSlotCount> m_threadOfSlot{};

    mutable std::mutex m_lock;
    std::vector<std::string> m_log;
    std::vector<TFallbackMessage> m_fallbackMessages;
};
} // namespace host
