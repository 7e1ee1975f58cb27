#pragma once

#include <optional>
#include <string>
#include <string_view>

/// An ini file held in memory. A lookup starts at the section that the last one found and wraps around, so reading a
/// section key by key is quick. Names are compared without regard to case; quotes stay part of a value.
class CIniCache
{
public:
    /// Loads `path` when one is given. With `rememberPosition` a lookup goes on behind the last key found.
    explicit CIniCache(const char* path = nullptr, int maxBytes = 0, bool rememberPosition = false);

    /// Reads the file, or its first `maxBytes` when that is above 0. False when it cannot be opened.
    bool Load(const char* path, int maxBytes = 0);
    void Free();

    /// Copies as much of the value as fits and answers that length. A missing key gives `defaultText` and 0.
    /// A key that ends in a blank matches every key that begins like it.
    int GetString(const char* section, const char* key, const char* defaultText, char* out, int outSize);
    long GetLong(const char* section, const char* key, long defaultValue);
    double GetDouble(const char* section, const char* key, double defaultValue);

private:
    struct TQuery
    {
        std::string_view section;
        std::string_view key;
    };

    std::optional<std::string_view> Find(const TQuery& query);
    std::optional<std::string_view> Scan(const TQuery& query, size_t start, size_t end, bool inside);
    bool EnterSection(std::string_view header, size_t position, std::string_view wanted);

    std::string m_text;
    std::string m_sectionName;    ///< Of `m_keyPosition`.
    size_t m_sectionPosition = 0; ///< The header line that matched last.
    size_t m_keyPosition = 0;     ///< The end of the line that matched last.
    bool m_rememberPosition;
};
