#pragma once

/// The texts a user sees. They come from a language library beside the module; without one from a translation ini in
/// the host's data folder; and failing that from the module's own German string table.

#include "DspDllSpecials/StringIds.h"

#include <TempoPitch/IAudioEffectHost.h>

#include <string>

/// Chooses the language after the host's. Only the first call in a process does anything.
void LoadLanguageDll(IAudioEffectHost* host);

/// The text of a string id, or `defaultText` when no source has one.
std::string GetLocalizedString(int stringId, const char* defaultText = nullptr);

/// The section that holds the string in a translation ini; null when the string cannot be translated there.
const char* GetIdsKey(int stringId);

/// The display name that the translation files beside `path`, or the host's, give for `section` or, with
/// `useFileTitle`, for the file's title. `section` itself when they give none.
std::string GetIniDisplayName(const std::string& path, const std::string& section, bool useFileTitle);

/// The display name of a preset file. A bare name, or any path when `useHostFolder` is set, is looked up in the host's
/// data folder `folderId`. Without a file the answer is the text for "None" when `noneText` is set, else for "User".
std::string GetPresetDisplayName(IAudioEffectHost* host, const std::string& presetPath, int folderId, bool noneText,
                                 bool useHostFolder);
