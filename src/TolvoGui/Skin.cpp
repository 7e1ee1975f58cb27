/*
 * Finds the skin folder and turns the text of ini keys into integers, rectangles, colours and
 * filmstrip descriptions. Numeric reads of the surface file go through one cache that lives as
 * long as the process, while its strings are read from disk in the folder of the moment.
 * ReadSurfaceValues supplies the defaults for a missing key, ReadSkinValues adds the section's
 * offset, and the rectangle and colour readers build on that.
 */
#include "TolvoGui/Skin.h"

#include "Base/Text.h"
#include "DspDllSpecials/Paths.h"
#include "TolvoGui/IniCache.h"

#include <algorithm>
#include <cstdlib>
#include <ranges>

namespace
{
constexpr int kValueTextSize = 128;
constexpr int kStringSize = 256;

/// Far beyond any screen, and small enough that sums and differences of coordinates cannot overflow.
constexpr long kValueLimit = 1 << 24;

std::string g_folderOverride;

CIniCache& SurfaceIniCache()
{
    // Built on the first numeric read, so a folder override has to be set before that to affect
    // it. If the file cannot be opened then, the cache stays empty and its keys read as missing
    // from there on.
    static CIniCache cache(GetSurfaceIniPath().c_str());
    return cache;
}

TSkinValues ParseIntegers(std::string_view text)
{
    TSkinValues values{};
    size_t count = 0;
    for (const auto piece : std::views::split(text, ','))
    {
        // Empty pieces take up no slot: "1,,3" gives 1, 3, 0, 0. strtol gets no length and stops
        // at the comma or at the terminator, so the text must be part of a terminated string.
        if (!piece.empty() && count < values.size())
            values[count++] = std::clamp(std::strtol(piece.data(), nullptr, 10), -kValueLimit, kValueLimit);
    }
    return values;
}
} // namespace

void SetSkinFolderOverride(const char* path)
{
    const std::string_view text = path ? path : "";
    if (!EqualsNoCase(g_folderOverride, text))
        g_folderOverride = text;
}

void ClearSkinFolderOverride()
{
    g_folderOverride.clear();
}

std::string GetSkinFolder()
{
    if (g_folderOverride.empty())
        return GetBitmapsFolder();

    std::string folder = SplitDirAndName(g_folderOverride).Folder();
    if (!folder.ends_with('\\'))
        folder += '\\';
    return folder;
}

std::string GetSurfaceIniPath()
{
    return MakePathWithExt(GetSkinFolder(), "Surface", "ini");
}

std::optional<COLORREF> TSkinValues::Colour() const
{
    // The fourth value is not looked at; callers that care about it must test it themselves.
    if (std::any_of(begin(), begin() + 3, [](int value) { return value < 0 || value > 255; }))
        return std::nullopt;
    return RGB(at(0), at(1), at(2));
}

bool ParseSkinValues(const std::string& iniPath, const char* section, const char* key, TSkinValues& values,
                     CIniCache* cache)
{
    char text[kValueTextSize] = "";
    if (cache)
        cache->GetString(section, key, nullptr, text, kValueTextSize);
    else if (!iniPath.empty())
        GetPrivateProfileStringA(section, key, "", text, kValueTextSize, iniPath.c_str());

    // An empty value counts as missing, but text without digits, such as "abc", counts as there
    // and reads as zeros.
    if (!*text)
        return false;
    values = ParseIntegers(text);
    return true;
}

bool ReadSurfaceValues(const char* section, const char* key, TSkinValues& values)
{
    values = kMissingSkinValues;
    return ParseSkinValues({}, section, key, values, &SurfaceIniCache());
}

bool ReadSkinValues(const char* section, const char* key, TSkinValues& values, bool applySectionOffset)
{
    TSkinValues offset{};
    if (applySectionOffset)
        ReadSurfaceValues(section, "SectionOffset", offset);
    if (!ReadSurfaceValues(section, key, values))
        return false;

    // With an offset of 5, 100 the values 10, 20, 30, 40 become 15, 120, 35, 140. Values with a
    // last number below 1 are not taken for a rectangle and stay as read.
    if (values.Rect().bottom >= 1)
    {
        const CRect moved = values.Rect() + offset.Point();
        values = {{moved.left, moved.top, moved.right, moved.bottom}};
    }
    return true;
}

bool ReadSkinRect(const char* section, const char* key, CRect& rect)
{
    TSkinValues values;
    const bool found = ReadSkinValues(section, key, values, true);
    // Assigned even on failure; a missing key gives 0, 0, 1, 1.
    rect = values.Rect();
    return found;
}

COLORREF ReadSkinColourOr(const char* section, const char* key, COLORREF fallback)
{
    TSkinValues values;
    return ReadSkinValues(section, key, values) ? values.Colour().value_or(fallback) : fallback;
}

bool ReadIniFileString(const std::string& iniPath, const char* section, const char* key, std::string& out)
{
    // Windows would take an empty path to mean an ini file of its own.
    char text[kStringSize];
    if (iniPath.empty() || !GetPrivateProfileStringA(section, key, "", text, kStringSize, iniPath.c_str()))
        return false;
    out = text;
    return true;
}

bool ReadSurfaceString(const char* section, const char* key, std::string& out)
{
    out.clear();
    return ReadIniFileString(GetSurfaceIniPath(), section, key, out);
}

bool ReadFilmstripDesc(const char* section, TFilmstripDesc& filmstrip, bool applySectionOffset)
{
    TSkinValues placement;
    TSkinValues frames;
    // All three reads run before the results are combined; chaining them with || would skip the
    // later ones once one succeeded.
    const bool hasName = ReadSurfaceString(section, "BitmapName", filmstrip.bitmapName);
    const bool hasPlacement = ReadSkinValues(section, "rcPlacement", placement, applySectionOffset);
    const bool hasFrames = ReadSurfaceValues(section, "NumFramesXY", frames);

    filmstrip.placement = placement.Rect();
    // Both counts must be positive, else the caller's stay. A missing key reads as 0, 0 here and
    // so changes nothing.
    if (frames[0] > 0 && frames[1] > 0)
    {
        filmstrip.framesX = frames[0];
        filmstrip.framesY = frames[1];
    }
    return hasName || hasPlacement || hasFrames;
}
