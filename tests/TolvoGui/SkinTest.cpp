/*
 * Tests the reading of skin data: the cache over an INI file, rectangles and colours, the search
 * for the skin folder, strips of images stacked into one, and colour tables. Most values come from
 * the fixture's Surface.ini, while the cache and the colour tables read files that their tests
 * write.
 */
#include "TolvoGui/Skin.h"

#include "SkinFixture.h"
#include "TolvoGui/Extras/SkinTools.h"
#include "TolvoGui/IniCache.h"
#include "TolvoGui/SkinBitmaps.h"

namespace
{
using Skin = CSkinFixture;

TEST_F(Skin, IniCacheFindsKeysInAnyOrder)
{
    const std::string path = folder.Write("Test.ini", "[abc] ; note\r\nOne = \"1\" \t\r\n Indented=2\r\n;Hidden=3\n"
                                                      "Longer=4\n[ abc ]\nSpaced=5\n[open\nLast=6");
    // Names match without regard to case, and quotes stay while blanks after the value go. An
    // indented key or a heading with blanks inside its brackets is not found, but a heading
    // without its closing bracket is. The sought key "Long " finds Longer, and "Long" finds
    // nothing.
    const std::tuple<const char*, const char*, std::string> cases[] = {
        {"open", "last", "6"},      {"ABC", "Longer", "4"}, {"ABC", "One", "\"1\""}, {"abc", "Indented", "none"},
        {"abc", ";Hidden", "none"}, {"abc", "Long ", "4"},  {"abc", "Long", "none"}, {"abc", "Spaced", "none"},
    };
    // The sections are asked for out of file order, so a cache that goes on from its last position
    // also has to find what lies before it.
    for (const bool rememberPosition : {false, true})
    {
        CIniCache cache(path.c_str(), 0, rememberPosition);
        for (const auto& [section, key, expected] : cases)
        {
            char text[8];
            cache.GetString(section, key, "none", text, sizeof text);
            EXPECT_EQ(text, expected) << key;
        }
    }
    // The limit of 60 bytes ends inside the heading [ abc ], ahead of [open at byte 76, so the
    // default comes back.
    EXPECT_EQ(CIniCache(path.c_str(), 60).GetLong("open", "Last", -1), -1);
}

TEST_F(Skin, ReadsValuesWithTheirSectionsOffset)
{
    // With the section's offset of 10,20, Rect becomes 11,22,13,24. Flat, Comma and Gap have a
    // bottom of 0 and are not shifted. Gap shows that an empty number is skipped, not read as
    // zero: 1,,3 gives 1, 3 and then zeros.
    const std::tuple<const char*, bool, CRect> cases[] = {
        {"Rect", true, {11, 22, 13, 24}}, {"Flat", true, {1, 2, 3, 0}}, {"Empty", false, {0, 0, 1, 1}},
        {"Comma", true, {0, 0, 0, 0}},    {"Gap", true, {1, 3, 0, 0}},  {"Absent", false, {0, 0, 1, 1}},
    };
    for (const auto& [key, found, expected] : cases)
    {
        CRect rect;
        EXPECT_EQ(ReadSkinRect("values", key, rect), found) << key;
        EXPECT_EQ(rect, expected) << key;
    }
    EXPECT_EQ(ReadSkinColourOr("values", "Colour", kRed), RGB(1, 2, 3));
    EXPECT_EQ(ReadSkinColourOr("values", "NoColour", kRed), kRed);
}

TEST_F(Skin, ValuesStayWithTheFirstFolderWhileTextsFollowTheOverride)
{
    CRect rect;
    std::string text;
    // Both are read before the override changes, so that the values are already in memory.
    ASSERT_TRUE(ReadSkinRect("values", "Rect", rect));
    ASSERT_TRUE(ReadSurfaceString("Strip", "BitmapName", text));

    // Over 300 characters, longer than the 260 of MAX_PATH, so no file can be found there.
    SetSkinFolderOverride(("C:\\" + std::string(300, 'x') + "\\").c_str());
    EXPECT_TRUE(ReadSkinRect("values", "Rect", rect));
    EXPECT_FALSE(ReadSurfaceString("Strip", "BitmapName", text));
    EXPECT_FALSE(FindAndLoadBitmap("Frames", GetSkinFolder()));

    SetSkinFolderOverride("C:\\skins");
    // Without a closing backslash, the last part counts as a file name and is dropped.
    EXPECT_EQ(GetSurfaceIniPath(), "C:\\Surface.ini");
}

TEST_F(Skin, StacksStripsAtTheWidthOfTheFirst)
{
    const CDIB chart = Chart(kSkinSize);
    std::unique_ptr<CDIB> off;
    std::unique_ptr<CDIB> on;
    CPoint offset;
    EXPECT_EQ(AppendSkinStrip("strips", "Wide", &chart, &pressed, off, on, offset), CRect(0, 0, 30, 100));
    // Narrow is 15 wide but is cut at the width and left edge of Wide, so column 0 of the stack
    // shows column 0 of the chart, not 5. Its 40 rows follow the first 100.
    EXPECT_EQ(AppendSkinStrip("strips", "Narrow", &chart, &pressed, off, on, offset), CRect(0, 100, 30, 140));
    EXPECT_EQ(AppendSkinStrip("strips", "Absent", &chart, &pressed, off, on, offset), CRect());
    // What leads from the skin to the stack: row 110 lands in row 100.
    EXPECT_EQ(offset, CPoint(0, -10));
    EXPECT_EQ(ColourAt(*off, 0, 100), RGB(0, 110, 0));
    EXPECT_EQ(on->GetHeight(), 140);
}

TEST_F(Skin, SpreadsAColourTable)
{
    folder.Write("Heat.pal", "1 2 3\n4 5 262\n");
    std::vector<COLORREF> table(4);
    EXPECT_TRUE(LoadColourTable("Heat", table, 2, nullptr, folder.Path().c_str(), nullptr));
    // A number above 255 keeps its low byte, so 262 becomes 6. The second and last colour fills
    // the remaining entries.
    EXPECT_EQ(table, (std::vector{RGB(1, 2, 3), RGB(4, 5, 6), RGB(4, 5, 6), RGB(4, 5, 6)}));
    EXPECT_FALSE(LoadColourTable("Cold", table, 2, nullptr, folder.Path().c_str(), nullptr));
    // A missing file still changes the table: entry 3 becomes a grey of 3.
    EXPECT_EQ(table[3], RGB(3, 3, 3));
}
} // namespace
