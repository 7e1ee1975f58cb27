/*
 * Answers ini lookups from one string that holds the file's text. GetString calls Find, which
 * scans from a remembered place to the end and then from the beginning up to that place. Scan
 * walks the lines, lets EnterSection decide whether a header opens the wanted section, and lets
 * ValueOf test the keys inside it. The remembered positions are offsets into the text, so they
 * must be reset whenever the text changes.
 */
#include "TolvoGui/IniCache.h"

#include "Base/File.h"
#include "Base/Text.h"

#include <algorithm>

namespace
{
constexpr size_t kMaxLineLength = 1024;
constexpr std::string_view kBlanks = " \t";
constexpr std::string_view kLineEnds = "\r\n";

std::string_view TrimStart(std::string_view text)
{
    return text.substr(std::min(text.find_first_not_of(kBlanks), text.size()));
}

std::string_view TrimEnd(std::string_view text)
{
    // For text of blanks only, npos + 1 wraps to 0 and the result is empty.
    return text.substr(0, text.find_last_not_of(kBlanks) + 1);
}

std::optional<std::string_view> ValueOf(std::string_view line, std::string_view wantedKey)
{
    const size_t equals = line.find('=');
    if (equals == std::string_view::npos)
        return std::nullopt;

    const std::string_view wanted = TrimEnd(wantedKey);
    const std::string_view stored = TrimEnd(line.substr(0, equals));
    // A trailing blank was trimmed off, so compare beginnings only: "Pad " matches "PadLeft" and
    // "Pad", but not "Pa".
    const bool isPrefix = wanted.size() < wantedKey.size();
    if (!EqualsNoCase(isPrefix ? stored.substr(0, wanted.size()) : stored, wanted))
        return std::nullopt;
    return TrimEnd(TrimStart(line.substr(equals + 1)));
}
} // namespace

CIniCache::CIniCache(const char* path, int maxBytes, bool rememberPosition) : m_rememberPosition(rememberPosition)
{
    if (path)
        Load(path, maxBytes);
}

bool CIniCache::Load(const char* path, int maxBytes)
{
    const CFile file = OpenStream(path, "rb");
    if (!file)
        return false;

    // Only after the file has opened, so a failed load keeps the old text and positions.
    Free();
    // A zero byte ends the usable text.
    for (int byte; (maxBytes < 1 || std::ssize(m_text) < maxBytes) && (byte = std::fgetc(file.get())) > 0;)
        m_text += static_cast<char>(byte);
    return true;
}

void CIniCache::Free()
{
    *this = CIniCache(nullptr, 0, m_rememberPosition);
}

int CIniCache::GetString(const char* section, const char* key, const char* defaultText, char* out, int outSize)
{
    if (outSize < 1)
        return 0;

    const std::optional<std::string_view> value = Find({section, key});
    if (!value)
    {
        SafeStrCopy(out, defaultText, outSize);
        return 0;
    }
    const size_t length = value->copy(out, outSize - 1);
    out[length] = '\0';
    return static_cast<int>(length);
}

std::optional<std::string_view> CIniCache::Find(const TQuery& query)
{
    // The section name is compared exactly here, though headers ignore case; another spelling
    // merely starts again at the last header. When resuming, the scan begins inside the section,
    // behind its header. Asking for the same key again therefore finds its next match, and after
    // the last one wraps around to the first.
    const bool resume = m_keyPosition > 0 && m_keyPosition < m_text.size() && m_sectionName == query.section;
    if (!resume)
        m_keyPosition = 0;

    const size_t start = resume ? m_keyPosition : m_sectionPosition;
    if (const auto value = Scan(query, start, m_text.size(), resume))
        return value;
    return Scan(query, 0, start, false);
}

std::optional<std::string_view> CIniCache::Scan(const TQuery& query, size_t start, size_t end, bool inside)
{
    const std::string_view text = std::string_view(m_text).substr(0, end);
    for (size_t position = text.find_first_not_of(kLineEnds, start); position < end;)
    {
        // Only the first 1024 characters of a line are examined, but the scan goes on from its
        // real end, so the remainder is not taken for a new line.
        const size_t lineEnd = std::min(text.find_first_of(kLineEnds, position), end);
        const std::string_view line = text.substr(position, std::min(lineEnd - position, kMaxLineLength));
        if (line.front() == '[')
        {
            inside = EnterSection(line, position, query.section);
        }
        else if (const auto value = inside && line.front() != ';' ? ValueOf(line, query.key) : std::nullopt)
        {
            if (m_rememberPosition)
                m_keyPosition = lineEnd;
            return value;
        }
        position = text.find_first_not_of(kLineEnds, lineEnd);
    }
    return std::nullopt;
}

bool CIniCache::EnterSection(std::string_view header, size_t position, std::string_view wanted)
{
    // The name runs from behind the '[' to the last ']', or to the end of the line if there is
    // none.
    if (!EqualsNoCase(header.substr(0, header.rfind(']')).substr(1), wanted))
        return false;

    m_sectionPosition = position;
    if (m_rememberPosition)
    {
        m_sectionName = wanted;
        m_keyPosition = position;
    }
    return true;
}
