#pragma once

#include <TempoPitch/IAudioEffectHost.h>
#include <TempoPitch/Module.h>

#include <optional>
#include <string>

/// What is known of a sibling module that gave no effect.
struct TSiblingLoadError
{
    int majorVersion = 0;
    int minorVersion = 0;
    std::string path;
    int windowsError = 0;
};

/// A failure to provide an effect.
struct TDspError
{
    DspDll_ErrorCode code;
    TEffectID effectId;
    std::optional<std::string> moduleName{}; ///< The sibling's file title.
    std::optional<TSiblingLoadError> library{};
    std::string missingModules{}; ///< Separated by commas.
};

/// Whether failures to provide this effect are neither shown nor logged.
bool IsSilentEffect(TEffectID id);

/// Shows the error in a message box, then writes a fuller report into the log of the host, which may be null.
void ReportDspError(const TDspError& error, IAudioEffectHost* host);

/// Writes the report without showing a box.
void LogDspError(const TDspError& error, IAudioEffectHost* host);
