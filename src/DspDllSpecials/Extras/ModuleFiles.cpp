#include "DspDllSpecials/Extras/ModuleFiles.h"

#include "Base/Text.h"
#include "DspDllSpecials/Language.h"
#include "DspDllSpecials/Messages.h"
#include "DspDllSpecials/Paths.h"

#include <windows.h>

std::string GetSkinIniPath()
{
    const std::string folder = GetBitmapsFolder();
    return folder.empty() ? folder : MakePathWithExt(folder, "Surface", "ini");
}

std::string MakePresetFolder(const std::string& folder, const std::string& subFolder)
{
    return MakePathWithExt(folder + "fx-preset\\", subFolder);
}

std::string GetModulePresetDisplayName(const std::string& presetPath, const std::string& subFolder)
{
    const TPathParts preset = SplitDirAndName(presetPath);
    std::string path = presetPath;
    if (!preset.title.empty() && (preset.drive.empty() || preset.directory.empty()))
        path = MakePathWithExt(MakePresetFolder(SplitDirAndName(GetModulePath()).Folder(), subFolder), preset.Name());
    return GetPresetDisplayName(nullptr, path, 0, false, false);
}

bool IsExistingFolder(const std::string& path)
{
    const DWORD attributes = GetFileAttributesA(path.c_str());
    return (path.size() == 3 && path[1] == ':') ||
           (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY));
}

bool RegisterModulePath()
{
    const std::string path = GetModulePath();
    const std::string name = Format("SOFTWARE\\Korvane\\DSP\\%s", SplitDirAndName(path).title.c_str());

    HKEY key = nullptr;
    DWORD disposition = 0;
    if (RegCreateKeyExA(HKEY_LOCAL_MACHINE, name.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, &disposition))
        return false;

    const bool recorded =
        disposition == REG_OPENED_EXISTING_KEY || RegSetValueA(key, "Path", REG_SZ, path.c_str(), 0) == ERROR_SUCCESS;
    RegCloseKey(key);
    return recorded;
}

int InternalError(const char* text, const char* file, long line)
{
    const std::string message = Format("Sorry, Internal Error!\n %s\nFile: %s\nLine: %ld\n", text, file, line);
    return ShowMessage(message.substr(0, MAX_PATH - 1).c_str(), MB_ICONHAND);
}
