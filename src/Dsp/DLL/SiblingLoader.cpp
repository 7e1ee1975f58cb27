#include "Dsp/DLL/SiblingLoader.h"

#include "Base/Text.h"
#include "Dsp/DLL/Dependencies.h"
#include "Dsp/DLL/SiblingFiles.h"
#include "DspDllSpecials/ErrorReport.h"
#include "DspDllSpecials/Paths.h"

#include <array>
#include <cstring>

namespace
{
constexpr int kLockTries = 999999;

constinit std::array<TModuleTableEntry, EffectId::Highest + 1> g_table;

/// Where a sibling may lie: in the host's module folder, then beside this module. Either may be empty.
std::array<std::string, 2> GetDspModuleFolders(IAudioEffectHost* host)
{
    char folder[kPathBufferSize] = "";
    if (host)
        host->GetDspModuleFolder(folder, sizeof folder, 0);
    return {std::string(folder, strnlen(folder, sizeof folder)), SplitDirAndName(GetModulePath()).Folder()};
}

/// Calls the sibling's entry point, which writes its own version into `answer`.
IAudioEffect* AskSibling(const TModuleTableEntry& entry, const TSiblingRequest& request, TSiblingLoadError& answer)
{
    answer.majorVersion = GetInterfaceMajorVersion();
    answer.minorVersion = GetInterfaceMinorVersion();
    int error = 0;
    return entry.createEffect(request.effectId, request.format, &answer.majorVersion, &answer.minorVersion,
                              request.flags, &error);
}

/// Loads a file into the entry. A failure leaves the entry with whatever it held.
bool LoadSibling(TModuleTableEntry& entry, const std::string& path)
{
    const HMODULE module = LoadLibraryExA(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    if (!module)
        return false;

    entry.loadCount = module == entry.module ? entry.loadCount + 1 : 1;
    entry.module = module;
    entry.createEffect = FindExport<TDspDllMain>(module, "DspDllMain");
    if (!entry.filterMessage)
        entry.filterMessage = FindExport<TFilterDspDllMsg>(module, "FilterDspDllMsg");
    return true;
}

/// Tries one file. On failure `error` keeps the most telling reason so far: the codes rise with how far a try came.
IAudioEffect* TryFile(TModuleTableEntry& entry, const TSiblingRequest& request, const std::string& path,
                      TDspError& error)
{
    TSiblingLoadError library{.path = path};
    const bool loaded = LoadSibling(entry, path);
    if (loaded && entry.createEffect)
        if (IAudioEffect* effect = AskSibling(entry, request, library))
            return effect;
    library.windowsError = static_cast<int>(GetLastError());

    DspDll_ErrorCode code = entry.createEffect ? DspDll_ErrorCode_UnknownInternal : DspDll_ErrorCode_MainProcMissing;
    if (!loaded)
        code = FileExists(path) ? DspDll_ErrorCode_LoadLibraryFailed : DspDll_ErrorCode_DllNotFound;
    if (code >= error.code)
    {
        error.code = code;
        error.library = library;
    }
    return nullptr;
}

void ReportSearchFailure(TDspError& error, const TSiblingRequest& request)
{
    if (error.code == DspDll_ErrorCode_LoadLibraryFailed)
        error.missingModules = FindMissingDependencies(error.library->path);

    if (request.optional && error.code == DspDll_ErrorCode_DllNotFound)
        LogDspError(error, request.host);
    else
        ReportDspError(error, request.host);
}

IAudioEffect* SearchSibling(TModuleTableEntry& entry, const TSiblingRequest& request)
{
    const std::string title = GetSiblingFileTitle(request.effectId);
    if (EqualsNoCase(title, SplitDirAndName(GetModulePath()).title))
        return nullptr;

    TDspError error{DspDll_ErrorCode_DllNotFound, request.effectId, title};
    for (const std::string& folder : GetDspModuleFolders(request.host))
    {
        const std::string path = folder.empty() ? folder : MakePathWithExt(folder, title, "dll");
        if (path.empty())
            continue;
        if (IAudioEffect* effect = TryFile(entry, request, path, error))
            return effect;
    }
    ReportSearchFailure(error, request);
    return nullptr;
}

IAudioEffect* CreateUnderLock(TModuleTableEntry& entry, const TSiblingRequest& request)
{
    // Another thread may have given the ID up while this one waited.
    if (entry.failed || IsInsideModule(reinterpret_cast<void*>(entry.createEffect)))
    {
        entry.failed = true;
        return nullptr;
    }

    if (TSiblingLoadError unused; entry.createEffect)
        return AskSibling(entry, request, unused);

    IAudioEffect* effect = SearchSibling(entry, request);
    entry.failed = !effect;
    return effect;
}
} // namespace

IAudioEffect* LoadEffectFromSiblingModule(const TSiblingRequest& request)
{
    TModuleTableEntry& entry = g_table.at(request.effectId);
    if (entry.failed)
        return nullptr;

    const CSpinLockGuard guard(entry.lock, kLockTries, SpinFlag::SleepPeriodically);
    if (!guard.IsHeld())
    {
        ReportDspError({DspDll_ErrorCode_LockNotPassed, request.effectId}, request.host);
        return nullptr;
    }
    return CreateUnderLock(entry, request);
}

bool MarkSiblingFailed(TEffectID id)
{
    return !g_table.at(id).failed.exchange(true);
}

std::span<TModuleTableEntry> SiblingModuleTable()
{
    return g_table;
}
