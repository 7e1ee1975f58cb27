#pragma once

/// Preset files are ini files named "order#name.code" or "order#name#mask.code".

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct TPresetTitle
{
    int order = 0; ///< 0 marks a file of parameter ranges.
    std::string name;
    uint32_t mask = ~0u; ///< The `FactoryMode` bits for which the file is loaded.

    /// A separator is no preset; it marks the file that follows it.
    bool IsSeparator() const { return name.find_first_not_of('_') == std::string::npos; }
};

/// Nothing for a title that does not begin with one to three digits and "#".
std::optional<TPresetTitle> ParsePresetFileTitle(std::string_view title);

struct TPresetFile
{
    std::string path;
    std::string name; ///< Behind a separator it begins with "__".
    int order;

    bool HoldsRanges() const { return order == 0; }
};

/// The folder's files with that extension that suit the mode (0 takes all), by rising order.
std::vector<TPresetFile> ListPresetFiles(const std::string& folder, const std::string& code, int mode);
