#pragma once

/// Combo boxes of the host's recent folders and of preset files. The host owns the list of folders; without a host, or
/// without the combo box, these do nothing.

#include "Platform/Window.h"

#include <TempoPitch/IAudioEffectHost.h>

#include <string>

/// Lists the recent folders and, `withSpecials`, entries for the current project's folder and for the last one used.
void FillFolderCombo(CWnd* dialog, int comboId, bool withSpecials, IAudioEffectHost* host);

/// Makes the system's file dialog, the parent of `dialog`, open the selected folder. A recent folder that is gone is
/// dropped from the host's list.
void OnFolderComboSelected(CWnd* dialog, int comboId, bool keepFileName, IAudioEffectHost* host);

/// Tells the host of the folder, and selects its entry or none.
void SelectFolderInCombo(CWnd* dialog, int comboId, const std::string& folder, IAudioEffectHost* host);

/// Tells the host of a file that the user chose.
void NotifyHostOfPath(const std::string& path, IAudioEffectHost* host);

/// Adds the files of that extension in the folder of `folderPath`, which is created when missing; true when any was
/// new to the list. This one also works without a host.
bool FillPresetFileCombo(CWnd* dialog, int comboId, std::string_view extension, const std::string& folderPath,
                         IAudioEffectHost* host);
