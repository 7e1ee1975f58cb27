#pragma once

#include <optional>
#include <string>
#include <string_view>

/// One section of an ini file.
class CIniSection
{
public:
    /// No value longer than this is read whole on every version of Windows.
    static constexpr size_t kMaxValueLength = 32766;

    CIniSection(std::string file, std::string name) : m_file(std::move(file)), m_name(std::move(name)) {}
    /// The file's first section, whatever its name.
    static CIniSection First(const std::string& file);

    /// Windows would take an empty path for win.ini.
    bool IsNamed() const { return !m_file.empty() && !m_name.empty(); }

    /// Empty for a missing key.
    std::string Read(const std::string& key) const;
    /// 0 for a missing key.
    int ReadInt(const char* key) const;
    bool Write(const std::string& key, const std::string& value) const;

    /// Whether `Read` would give the text back as it was written.
    static bool CanHold(std::string_view text);

private:
    std::string m_file;
    std::string m_name;
};

// Numbers in ini files have a decimal point, whatever the locale.

/// With six decimals.
std::string FormatIniNumber(float value);

/// The number that the text begins with: `fallback` when there is none, and nothing when it is not finite.
std::optional<float> ParseIniNumber(std::string_view text, float fallback);

/// The integer at the start of one of the text's comma-separated fields, counted from 0.
std::optional<int> ParseIniField(std::string_view text, int field);

/// Digits of either case, the first one the lowest. Nothing when there is any other character.
std::optional<uint32_t> ParseHexDigits(std::string_view digits);
