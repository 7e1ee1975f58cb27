#pragma once

#include <string>

/// "Surface.ini" in the bitmaps folder.
std::string GetSkinIniPath();

/// The preset folder below `folder`, with a further sub-folder when one is given.
std::string MakePresetFolder(const std::string& folder, const std::string& subFolder);

/// The display name of a preset file; a bare name is looked up in the preset folder beside the module.
std::string GetModulePresetDisplayName(const std::string& presetPath, const std::string& subFolder);

bool IsExistingFolder(const std::string& path);

/// Records the module's path in the machine's registry, unless its key exists. False when the value cannot be written.
bool RegisterModulePath();

/// Tells the user of a fault in the program; answers as the message box does.
int InternalError(const char* text, const char* file, long line);
