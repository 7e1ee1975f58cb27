#pragma once

/// The skin folder and the values of its "Surface.ini". User-interface thread only.

#include "Platform/Geometry.h"

#include <array>
#include <optional>
#include <string>

class CIniCache;

/// Makes the folder of `path`, up to its last backslash, the skin folder. An empty path means the usual one.
void SetSkinFolderOverride(const char* path);
void ClearSkinFolderOverride();

/// Ends in a backslash.
std::string GetSkinFolder();
std::string GetSurfaceIniPath();

/// Up to four integers with commas between them; those that are absent are 0.
struct TSkinValues : std::array<int, 4>
{
    CRect Rect() const { return {at(0), at(1), at(2), at(3)}; }
    CPoint Point() const { return {at(0), at(1)}; }
    /// The first three as red, green and blue, when each lies in 0 to 255.
    std::optional<COLORREF> Colour() const;
};

/// What a key that is missing or empty reads as.
inline constexpr TSkinValues kMissingSkinValues{{0, 0, 1, 1}};

/// Reads a key through `cache` or, without one, from the file. False, and `values` untouched, when it has no text.
bool ParseSkinValues(const std::string& iniPath, const char* section, const char* key, TSkinValues& values,
                     CIniCache* cache);

/// Reads a key of "Surface.ini"; false and `kMissingSkinValues` when it has no text. The file is read once in a
/// process, from the folder that is the skin folder at the first call.
bool ReadSurfaceValues(const char* section, const char* key, TSkinValues& values);

/// The same; `applySectionOffset` moves a rectangle whose bottom is at least 1 by the section's "SectionOffset".
bool ReadSkinValues(const char* section, const char* key, TSkinValues& values, bool applySectionOffset = false);

/// A rectangle, moved by the section's offset.
bool ReadSkinRect(const char* section, const char* key, CRect& rect);

/// The colour of a key; `fallback` when the key is missing or no colour.
COLORREF ReadSkinColourOr(const char* section, const char* key, COLORREF fallback);

/// At most 255 characters of a key's text. False, and `out` untouched, when it has none.
bool ReadIniFileString(const std::string& iniPath, const char* section, const char* key, std::string& out);

/// The same from the "Surface.ini" of the present skin folder; a missing key empties `out`.
bool ReadSurfaceString(const char* section, const char* key, std::string& out);

/// A bitmap that holds the pictures of a control side by side and row under row.
struct TFilmstripDesc
{
    std::string bitmapName;
    CRect placement;
    int framesX = 0;
    int framesY = 0;
};

/// Reads "BitmapName", "rcPlacement" and "NumFramesXY"; true when any of them is there.
bool ReadFilmstripDesc(const char* section, TFilmstripDesc& filmstrip, bool applySectionOffset);
