/*
 * Reads and writes ini values through the Windows profile functions and converts numbers to and
 * from text. Calls on a section without a file or name do nothing and give an empty or zero
 * result. The parsers use `from_chars`, which ignores the locale, and `SkipToNumber` first removes
 * the blanks and plus sign it would reject.
 */
#include "AudioEffects/Storage/IniSection.h"

#include <windows.h>

#include <charconv>
#include <cmath>
#include <limits>

namespace
{
std::string ReadProfileText(const std::string& file, const char* section, const char* key)
{
    // The room doubles from 256 to at most 32768 bytes, where the result is taken even if it was
    // cut.
    for (size_t size = 256;; size *= 2)
    {
        std::string text(size, '\0');
        const DWORD length =
            GetPrivateProfileStringA(section, key, "", text.data(), static_cast<DWORD>(size), file.c_str());
        // A value that was cut fills the buffer but for one byte, a list of names but for two.
        if (length + 2 < size || size > CIniSection::kMaxValueLength)
            return text.c_str();
    }
}

/// Skips what `from_chars` does not take in front of a number.
std::string_view SkipToNumber(std::string_view text)
{
    // Text that is all blanks finds no position, and the minimum then removes the whole of it.
    text.remove_prefix(std::min(text.find_first_not_of(" \t"), text.size()));
    return text.substr(text.starts_with('+') ? 1 : 0);
}
} // namespace

CIniSection CIniSection::First(const std::string& file)
{
    // Null names ask Windows for the list of sections, separated by zeros, and `ReadProfileText`
    // returns only what precedes the first zero.
    return {file, file.empty() ? "" : ReadProfileText(file, nullptr, nullptr)};
}

std::string CIniSection::Read(const std::string& key) const
{
    return IsNamed() && !key.empty() ? ReadProfileText(m_file, m_name.c_str(), key.c_str()) : "";
}

int CIniSection::ReadInt(const char* key) const
{
    return IsNamed() ? static_cast<int>(GetPrivateProfileIntA(m_name.c_str(), key, 0, m_file.c_str())) : 0;
}

bool CIniSection::Write(const std::string& key, const std::string& value) const
{
    return IsNamed() && WritePrivateProfileStringA(m_name.c_str(), key.c_str(), value.c_str(), m_file.c_str());
}

bool CIniSection::CanHold(std::string_view text)
{
    if (text.empty())
        return true;

    // Without the cast, characters above 127 could be negative and pass for blanks.
    const auto isBlank = [](char c) { return static_cast<unsigned char>(c) <= ' '; };
    // Windows strips a matching pair of quotes around a value.
    const bool quoted = text.front() == text.back() && (text.front() == '"' || text.front() == '\'');
    return text.size() <= kMaxValueLength && text.find_first_of("\r\n") == std::string_view::npos && !quoted &&
           !isBlank(text.front()) && !isBlank(text.back());
}

std::string FormatIniNumber(float value)
{
    // The longest finite float takes 47 characters: a sign, 39 digits, the point and six decimals.
    char text[64];
    return {text, std::to_chars(std::begin(text), std::end(text), value, std::chars_format::fixed, 6).ptr};
}

std::optional<float> ParseIniNumber(std::string_view text, float fallback)
{
    text = SkipToNumber(text);
    // Parsed as a double, so that 1e39 is still read and then refused by the range test instead of
    // overflowing.
    double value = 0.0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error == std::errc::invalid_argument)
        return fallback;

    // Older C runtimes write infinity and NaN as "1.#INF00" and "-1.#IND00".
    const bool spelledOut = text.substr(end - text.data()).starts_with('#');
    // The comparison is negated because NaN fails every comparison and must end up here too.
    if (error != std::errc() || spelledOut || !(std::abs(value) <= std::numeric_limits<float>::max()))
        return std::nullopt;
    return static_cast<float>(value);
}

std::optional<int> ParseIniField(std::string_view text, int field)
{
    // For "128, 2, Name" and field 1, one pass leaves " 2, Name", which gives 2.
    for (; field > 0; --field)
    {
        const size_t comma = text.find(',');
        if (comma == std::string_view::npos)
            return std::nullopt;
        text.remove_prefix(comma + 1);
    }

    text = SkipToNumber(text);
    int value = 0;
    const bool parsed = std::from_chars(text.data(), text.data() + text.size(), value).ec == std::errc();
    return parsed ? std::optional(value) : std::nullopt;
}

std::optional<uint32_t> ParseHexDigits(std::string_view digits)
{
    uint32_t value = 0;
    // Runs from the last digit, the highest, so "f1" gives 1 and then 0x1f. An empty text gives 0.
    for (auto digit = digits.rbegin(); digit != digits.rend(); ++digit)
    {
        uint32_t nibble = 0;
        if (std::from_chars(&*digit, &*digit + 1, nibble, 16).ec != std::errc())
            return std::nullopt;
        value = value << 4 | nibble;
    }
    return value;
}
