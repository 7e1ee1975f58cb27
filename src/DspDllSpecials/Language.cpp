#include "DspDllSpecials/Language.h"

#include "Base/Text.h"
#include "DspDllSpecials/HostAccess.h"
#include "DspDllSpecials/Paths.h"
#include "Platform/GuiLibrary.h"
#include "Platform/Module.h"

#include <mutex>

namespace
{
/// Indexed by the host's language id.
constexpr const char* kLanguageCodes[] = {"en", "de", "fr", "it", "es", "jp", "nl", "sc",
                                          "en", "ee", "cn", "ru", "sw", "pl", "pt"};

struct TLanguage
{
    bool hasLibrary = false;
    std::string iniName; ///< The file name of this language's translation ini.
    std::string iniPath; ///< That file in the host's data folder.
};

std::once_flag g_setUpOnce;
TLanguage g_language;

const char* LanguageCode(IAudioEffectHost* host)
{
    const int id = host ? host->GetLanguageId() : 0;
    return kLanguageCodes[id >= 0 && id < std::ssize(kLanguageCodes) ? id : 0];
}

void MakeTranslationIniPath(IAudioEffectHost* host, const char* code)
{
    const std::string dataFolder = HostDataFolder(host);
    if (dataFolder.empty())
        return;

    g_language.iniName = Format("translation-%s.ini", code);
    g_language.iniPath = FitPath(SplitDirAndName(dataFolder).Folder() + g_language.iniName);
}

/// The library stays loaded for the life of the process.
void LoadLanguageLibrary(const char* code)
{
    const TPathParts module = SplitDirAndName(GetModulePath());
    const std::string folder = module.Folder() + "Language\\";
    const std::string path = FitPath(Format("%s%s-%s.dll", folder.c_str(), module.title.c_str(), code));
    const HMODULE library = module.title.empty() || path.empty() ? nullptr : LoadLibraryA(path.c_str());
    if (!library)
        return;

    if (auto* initialise = FindExport<void()>(library, "InitDynLinkLibrary"))
        initialise();
    SetResourceHandle(library);
    g_language.hasLibrary = true;
}

std::string ReadName(const std::string& iniPath, const std::string& section)
{
    // Windows would take an empty path for win.ini.
    char name[kPathBufferSize] = "";
    if (!iniPath.empty())
        GetPrivateProfileStringA(section.c_str(), "name", "", name, sizeof name, iniPath.c_str());
    return name;
}

std::string LookupTranslation(int stringId)
{
    const char* key = GetIdsKey(stringId);
    std::string text = key ? ReadName(g_language.iniPath, key) : "";
    for (size_t at = text.find("\\n"); at != std::string::npos; at = text.find("\\n", at))
        text.replace(at, 2, "\n");
    return text;
}
} // namespace

void LoadLanguageDll(IAudioEffectHost* host)
{
    std::call_once(g_setUpOnce, [host] {
        const char* code = LanguageCode(host);
        MakeTranslationIniPath(host, code);
        InitGuiLibrary();
        LoadLanguageLibrary(code);
    });
}

std::string GetLocalizedString(int stringId, const char* defaultText)
{
    std::string text = g_language.hasLibrary ? "" : LookupTranslation(stringId);
    if (text.empty())
        text = LoadResourceString(stringId);
    return text.empty() && defaultText ? defaultText : text;
}

std::string GetIniDisplayName(const std::string& path, const std::string& section, bool useFileTitle)
{
    const TPathParts file = SplitDirAndName(path);
    const auto beside = [&file](const std::string& name) {
        return name.empty() ? name : FitPath(file.Folder() + name);
    };

    for (const std::string& ini : {beside(g_language.iniName), beside("translation.ini"), g_language.iniPath})
        if (std::string name = ReadName(ini, useFileTitle ? file.title : section); !name.empty())
            return name;
    return section;
}

std::string GetPresetDisplayName(IAudioEffectHost* host, const std::string& presetPath, int folderId, bool noneText,
                                 bool useHostFolder)
{
    const TPathParts preset = SplitDirAndName(presetPath);
    if (preset.title.empty())
        return noneText ? GetLocalizedString(IDS_NONE_MALE, "None")
                        : GetLocalizedString(IDS_NO_PRESET_USER_PARAMETER_SETTINGS, "User");

    const bool hasOwnFolder = !useHostFolder && !preset.drive.empty() && !preset.directory.empty();
    const std::string folder = hasOwnFolder ? preset.Folder() : HostDataFolder(host, folderId);
    return GetIniDisplayName(MakePathWithExt(folder, preset.title), preset.title, true);
}
