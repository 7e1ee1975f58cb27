/*
 * Reads colours and value lists from skin ini files, writes rectangles back to them, and fills
 * colour tables from text files. LoadColourTable checks its arguments, lets ColourTablePath choose
 * the file, and then either has ReadColours spread the lines over the table or builds a grey ramp.
 * The ini readers leave the parsing to the functions of Skin.h and add their own rules for missing
 * keys.
 */
#include "TolvoGui/Extras/SkinTools.h"

#include "Base/File.h"
#include "Base/Text.h"
#include "DspDllSpecials/HostAccess.h"
#include "DspDllSpecials/Paths.h"

#include <algorithm>

namespace
{
constexpr float kMinColourStep = 0.1f;
constexpr float kMaxColourStep = 10;

// A given folder wins. Otherwise a name with a directory of its own is used as it stands, without
// the extension being added; a bare name goes to the host's data folder.
std::string ColourTablePath(const char* name, const char* extension, const char* folder, IAudioEffectHost* host)
{
    if (folder && *folder)
        return MakePathWithExt(folder, name, extension);
    if (!SplitDirAndName(name).directory.empty())
        return name;
    return MakePathWithExt(HostDataFolder(host), name, extension);
}

/// Nothing at the end of the file or for a line without a number. Components that a line leaves out are 0.
std::optional<COLORREF> ReadColourLine(std::FILE* file)
{
    char line[256];
    int red = 0;
    int green = 0;
    int blue = 0;
    // Below 1 covers both a line that does not start with a number and a blank one, so either ends
    // the table early.
    if (!std::fgets(line, sizeof line, file) || std::sscanf(line, "%d %d %d", &red, &green, &blue) < 1)
        return std::nullopt;
    return RGB(red, green, blue);
}

void ReadColours(std::FILE* file, std::span<COLORREF> table, float step)
{
    COLORREF last = 0;
    size_t filled = 0;
    for (size_t line = 0; line < table.size(); ++line)
    {
        const auto index = static_cast<size_t>(static_cast<float>(line) * step);
        const std::optional<COLORREF> colour = ReadColourLine(file);
        if (index >= table.size() || !colour)
            break;

        last = *colour;
        while (filled <= index)
            table[filled++] = last;
    }
    // The last colour read runs on to the end; if not even the first line held a colour, the whole
    // table becomes black.
    std::ranges::fill(table.subspan(filled), last);
}
} // namespace

bool ReadSkinColour(const char* section, const char* key, COLORREF* colour)
{
    TSkinValues values;
    if (!colour || !ReadSkinValues(section, key, values))
        return false;
    // An absent fourth value reads as 0, so a written fourth value of 0 passes as well. The result
    // stays true even if the colour was not taken.
    if (values.back() == 0)
        *colour = values.Colour().value_or(*colour);
    return true;
}

bool ReadIniFileValues(const std::string& iniPath, const char* section, const char* key, TSkinValues& values)
{
    values = kMissingSkinValues;
    return ParseSkinValues(iniPath, section, key, values, nullptr);
}

bool WriteSkinRect(const char* section, const char* key, const CRect& rect, const std::string& iniPath)
{
    const std::string text = Format("%ld,%ld,%ld,%ld", rect.left, rect.top, rect.right, rect.bottom);
    return !iniPath.empty() && WritePrivateProfileStringA(section, key, text.c_str(), iniPath.c_str());
}

bool LoadColourTable(const char* name, std::span<COLORREF> table, float step, const char* extension, const char* folder,
                     IAudioEffectHost* host)
{
    // Put as a negated range so that a NaN step is refused too. This exit leaves the table
    // untouched, unlike a file that does not open.
    if (!(step >= kMinColourStep && step <= kMaxColourStep) || !name || !*name)
        return false;

    const CFile file = OpenStream(ColourTablePath(name, extension ? extension : "pal", folder, host).c_str(), "r");
    if (file)
    {
        ReadColours(file.get(), table, step);
        return true;
    }
    for (size_t index = 0; index < table.size(); ++index)
    {
        const size_t grey = std::min<size_t>(index, 255);
        table[index] = RGB(grey, grey, grey);
    }
    return false;
}
