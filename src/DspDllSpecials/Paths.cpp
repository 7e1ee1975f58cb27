#include "DspDllSpecials/Paths.h"

#include "Platform/Module.h"

#include <TempoPitch/Abi.h>

#include <algorithm>
#include <cstdio>

namespace
{
std::string_view WithoutLeadingBackslash(std::string_view name)
{
    return name.substr(name.starts_with('\\') ? 1 : 0);
}

std::string Dotted(std::string_view extension)
{
    return (extension.empty() || extension.starts_with('.') ? "" : ".") + std::string(extension);
}

bool CreateFolder(const std::string& folder)
{
    return CreateDirectoryA(folder.c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS;
}
} // namespace

TPathParts SplitDirAndName(std::string_view path)
{
    const auto take = [&path](size_t length) {
        const std::string part(path.substr(0, length));
        path.remove_prefix(part.size());
        return part;
    };

    TPathParts parts;
    parts.drive = take(path.size() >= 2 && path[1] == ':' ? 2 : 0);
    parts.directory = take(path.find_last_of("\\/") + 1);
    parts.title = take(path.rfind('.'));
    parts.extension = path;
    return parts;
}

std::string FitPath(std::string path)
{
    if (std::ssize(path) >= kPathBufferSize)
        path.clear();
    return path;
}

std::string GetModulePath()
{
    char path[kPathBufferSize];
    return FitPath({path, GetModuleFileNameA(GetModuleInstance(), path, sizeof path)});
}

std::string GetBitmapsFolder()
{
    const std::string folder = SplitDirAndName(GetModulePath()).Folder();
    return folder.empty() ? folder : JoinPath(folder, "bitmaps\\");
}

void AppendBackslash(std::string& text)
{
    if (!text.empty() && !text.ends_with('\\'))
        text += '\\';
}

void StripTrailingBackslash(std::string& text)
{
    if (text.size() >= 2 && text.ends_with('\\'))
        text.pop_back();
}

std::string JoinPath(std::string_view folder, std::string_view name)
{
    return MakePathWithExt(folder.empty() ? "\\" : folder, name);
}

std::string MakePathWithExt(std::string_view folder, std::string_view name, std::string_view extension)
{
    std::string path(folder);
    AppendBackslash(path);
    return FitPath(path.append(WithoutLeadingBackslash(name)) + Dotted(extension));
}

std::string SetPathExtension(std::string_view path, std::string_view extension, bool replace)
{
    const TPathParts parts = SplitDirAndName(path);
    const bool keep = !replace && !parts.extension.empty();
    return FitPath(parts.Folder() + parts.title + (keep ? parts.extension : Dotted(extension)));
}

bool IsDriveRoot(std::string_view path)
{
    const auto isLetter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
    return !path.empty() && isLetter(path[0]) && (path.substr(1) == ":" || path.substr(1) == ":\\");
}

bool CreateDirectoryTree(const std::string& folder)
{
    if (FitPath(folder).empty())
        return false;
    if (IsDriveRoot(folder) || CreateFolder(folder))
        return true;

    const size_t separator = folder.rfind('\\');
    return separator != std::string::npos && CreateDirectoryTree(folder.substr(0, separator)) && CreateFolder(folder);
}

bool FileExists(const std::string& path)
{
    std::FILE* file = std::fopen(path.c_str(), "r");
    return file && std::fclose(file) == 0;
}
