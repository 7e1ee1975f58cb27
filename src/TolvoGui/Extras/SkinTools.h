#pragma once

/// Readers and a writer for skin files that the panel does not need.

#include "TolvoGui/Skin.h"

#include <span>

class IAudioEffectHost;

/// Whether the key is there. `colour` changes only when the key holds three values of 0 to 255 and no fourth.
bool ReadSkinColour(const char* section, const char* key, COLORREF* colour);

/// `ReadSurfaceValues` for any ini file.
bool ReadIniFileValues(const std::string& iniPath, const char* section, const char* key, TSkinValues& values);

bool WriteSkinRect(const char* section, const char* key, const CRect& rect, const std::string& iniPath);

/// Fills the table from a file of one "red green blue" a line, line i reaching up to entry i times `step` (0.1 to 10).
/// The file lies in `folder`; else where `name` says; else in the host's data folder. `extension` defaults to "pal".
/// A file that cannot be opened gives false and a grey ramp.
bool LoadColourTable(const char* name, std::span<COLORREF> table, float step, const char* extension, const char* folder,
                     IAudioEffectHost* host);
