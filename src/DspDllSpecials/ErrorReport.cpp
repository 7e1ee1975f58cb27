#include "DspDllSpecials/ErrorReport.h"

#include "Base/EffectIds.h"
#include "Base/Text.h"
#include "DspDllSpecials/Messages.h"
#include "DspDllSpecials/Paths.h"

#include <windows.h>

#include <algorithm>

namespace
{
constexpr TEffectIdRange kSilentEffects[] = {{5},        {22, 30},   {46, 51}, {53},       {55},      {60, 67},
                                             {101, 102}, {120, 127}, {157},    {190, 194}, {203},     {234, 242},
                                             {244},      {246},      {353},    {363},      {400, 401}};

/// The texts of a code. A code without a row is not reported.
struct TErrorTexts
{
    DspDll_ErrorCode code;
    const char* shown;
    const char* logged;
};

constexpr const char* kIgnored = "Internal DSP error: Effect \"{name}\" will be ignored.";
constexpr const char* kNotAllowed = "The effect {label} is not allowed to load.";
constexpr const char* kNotCreated = "DspDll_ErrorCode_EffectCouldNotCreated {label}";
constexpr const char* kLockNotPassed = "Lock not passed during loading EffID: {id}.";

constexpr TErrorTexts kErrorTexts[] = {
    {DspDll_ErrorCode_WrongVersion, "Wrong {label} version.",
     "Interfaces between host and {label} are not compatible -> use a compatible dll version"},
    {DspDll_ErrorCode_WrongMinorVersion, "Wrong {label} minor version.",
     "The minor interfaces between host and {label} is not compatible."},
    {DspDll_ErrorCode_WrongHostHandshakeExecute, "Could not load: {label}.",
     "DspDll_ErrorCode_WrongHostHandshakeExecute {label}"},
    {DspDll_ErrorCode_EffectCouldNotCreated, "Could not load: {label}.", kNotCreated},
    {DspDll_ErrorCode_EffectNotAccepted, "Could not load: {label}.", kNotCreated},
    {DspDll_ErrorCode_EffectNotAllowed, kNotAllowed, kNotAllowed},
    {DspDll_ErrorCode_DllNotFound, "Could not find: {file}.", "Could not find: {file} - Effect: \"{name}\" [{id}]."},
    {DspDll_ErrorCode_LoadLibraryFailed, "Could not load: {file}{missing}.",
     "LoadLibraryFailed for: {file} - Effect: \"{name}\" [{id}].{missing}"},
    {DspDll_ErrorCode_MainProcMissing, "Could not load: {file}.",
     "MainProcMissing in: {file} - Effect: \"{name}\" [{id}]."},
    {DspDll_ErrorCode_EffectNotHandled, kIgnored, "The effect: \"{name}\" [{id}] is not handled."},
    {DspDll_ErrorCode_NoEffectInstantiated, kIgnored,
     "Neither DSPDLL nor HOST effect was instantiated: \"{name}\" [{id}]"},
    {DspDll_ErrorCode_DllOnlyCreation, kIgnored,
     "Internal DSP error: Effect will be ignored. DLL-ONLY creation. \"{name}\" [{id}]"},
    {DspDll_ErrorCode_UnknownInternal, "Could not load: {file}.", "Unknown Internal DSP error: \"{file}\" [{id}]"},
    {DspDll_ErrorCode_LockNotPassed, kLockNotPassed, kLockNotPassed},
};

const TErrorTexts* TextsToReport(const TDspError& error)
{
    const auto row = std::ranges::find(kErrorTexts, error.code, &TErrorTexts::code);
    return row == std::end(kErrorTexts) || IsSilentEffect(error.effectId) ? nullptr : row;
}

std::string FillIn(std::string text, const TDspError& error)
{
    const std::string name = GetEffectName(error.effectId);
    const std::pair<std::string_view, std::string> fields[] = {
        {"{name}", name},
        {"{id}", std::to_string(error.effectId)},
        {"{label}", error.moduleName ? *error.moduleName + " (" + name + ")" : name},
        {"{file}", error.moduleName ? *error.moduleName + ".dll (" + name + ")" : name},
        {"{missing}", error.missingModules.empty() ? "" : " (" + error.missingModules + " not found)"},
    };
    for (const auto& [field, value] : fields)
        if (const size_t at = text.find(field); at != std::string::npos)
            text.replace(at, field.size(), value);
    return text;
}

std::string ComposeReport(const std::string& message, const std::optional<TSiblingLoadError>& library)
{
    constexpr size_t kSeparatorLength = 70;

    std::string report = Format("Host Information:\n\nLoaded from Dll: %s\n\n", GetModulePath().c_str());
    if (library)
        report += Format("Library Information:\n\nFullpath:%s\nIMaj:%d\nIMin:%d\nWin32 Error Code:%d\n\n\n",
                         library->path.c_str(), library->majorVersion, library->minorVersion, library->windowsError);
    return report + "Error message:\n\n" + message + "\n\n" + std::string(kSeparatorLength, '-') + "\n";
}
} // namespace

bool IsSilentEffect(TEffectID id)
{
    return std::ranges::any_of(kSilentEffects, [id](TEffectIdRange range) { return range.Contains(id); });
}

void ReportDspError(const TDspError& error, IAudioEffectHost* host)
{
    if (const TErrorTexts* texts = TextsToReport(error))
        LogAndShowMessage(FillIn(texts->shown, error).c_str(), MB_OK);
    LogDspError(error, host);
}

void LogDspError(const TDspError& error, IAudioEffectHost* host)
{
    const TErrorTexts* texts = TextsToReport(error);
    if (texts && host)
        host->WriteLog(ComposeReport(FillIn(texts->logged, error), error.library).c_str(), 1);
}
