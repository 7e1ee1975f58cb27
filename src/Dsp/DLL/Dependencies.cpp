#include "Dsp/DLL/Dependencies.h"

#include "Base/Text.h"
#include "DspDllSpecials/Paths.h"
#include "Platform/ImportTable.h"

#include <windows.h>

#include <algorithm>

namespace
{
/// Looks beside the library first, then wherever Windows looks. Empty when the file is nowhere.
std::string FindModuleFile(const std::string& name, const std::string& folder)
{
    if (const std::string beside = MakePathWithExt(folder, name); FileExists(beside))
        return beside;

    char path[MAX_PATH];
    const DWORD length = SearchPathA(nullptr, name.c_str(), nullptr, sizeof path, path, nullptr);
    return length > 0 && length < sizeof path ? path : "";
}

/// A module that is loaded already has all it needs, and Windows' API sets are names without files.
bool IsProvided(const std::string& name)
{
    const std::string prefix = name.substr(0, 7);
    return GetModuleHandleA(name.c_str()) || EqualsNoCase(prefix, "api-ms-") || EqualsNoCase(prefix, "ext-ms-");
}
} // namespace

std::string FindMissingDependencies(const std::string& path)
{
    if (path.empty())
        return {};

    const TPathParts library = SplitDirAndName(path);
    std::string missing;

    // Each name is visited once, so modules that import each other end the walk.
    std::vector<std::string> names{library.Name()};
    for (size_t i = 0; i < names.size(); ++i)
    {
        const std::string file = FindModuleFile(names[i], library.Folder());
        if (file.empty())
        {
            missing += (missing.empty() ? "" : ",") + names[i];
            continue;
        }

        for (const std::string& name : ReadImportedModules(file))
            if (!IsProvided(name) && std::ranges::none_of(names, [&](auto& seen) { return EqualsNoCase(seen, name); }))
                names.push_back(name);
    }
    return missing;
}
