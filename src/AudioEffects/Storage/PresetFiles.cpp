#include "AudioEffects/Storage/PresetFiles.h"

#include "AudioEffects/Storage/IniSection.h"
#include "DspDllSpecials/Paths.h"

#include <windows.h>

#include <algorithm>
#include <memory>

namespace
{
constexpr size_t kMaxOrderDigits = 3;
constexpr size_t kMaxMaskDigits = 2;

/// Sorted, because the listing's order gives separators their meaning and differs between file systems.
std::vector<std::string> ListFileNames(const std::string& pattern)
{
    WIN32_FIND_DATAA found{};
    const HANDLE first = FindFirstFileA(pattern.c_str(), &found);
    if (first == INVALID_HANDLE_VALUE)
        return {};

    const std::unique_ptr<void, decltype(&FindClose)> search(first, FindClose);
    std::vector<std::string> names;
    do
    {
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
            names.emplace_back(found.cFileName);
    } while (FindNextFileA(search.get(), &found));

    const auto upper = [](unsigned char c) { return c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c; };
    std::ranges::sort(names, [&](const std::string& left, const std::string& right) {
        return std::ranges::lexicographical_compare(left, right, {}, upper, upper);
    });
    return names;
}
} // namespace

std::optional<TPresetTitle> ParsePresetFileTitle(std::string_view title)
{
    const size_t digits = title.find_first_not_of("0123456789");
    if (digits == 0 || digits > kMaxOrderDigits || title[digits] != '#')
        return std::nullopt;

    TPresetTitle parsed{ParseIniField(title, 0).value_or(0), std::string(title.substr(digits + 1))};
    const size_t mark = parsed.name.rfind('#');
    const std::string suffix = mark == std::string::npos ? "" : parsed.name.substr(mark + 1);
    if (!suffix.empty() && suffix.size() <= kMaxMaskDigits)
    {
        parsed.name.resize(mark);
        if (const uint32_t mask = ParseHexDigits(suffix).value_or(0))
            parsed.mask = mask;
    }
    return parsed;
}

std::vector<TPresetFile> ListPresetFiles(const std::string& folder, const std::string& code, int mode)
{
    std::vector<TPresetFile> files;
    bool behindSeparator = false;
    for (const std::string& fileName : ListFileNames(MakePathWithExt(folder, "*", code)))
    {
        const std::optional<TPresetTitle> title = ParsePresetFileTitle(SplitDirAndName(fileName).title);
        const std::string path = JoinPath(folder, fileName);
        if (!title || path.empty() || (mode != 0 && !(title->mask & mode)))
            continue;

        if (!title->IsSeparator())
            files.push_back({path, (behindSeparator ? "__" : "") + title->name, title->order});
        behindSeparator = title->IsSeparator();
    }
    std::ranges::stable_sort(files, {}, &TPresetFile::order);
    return files;
}
