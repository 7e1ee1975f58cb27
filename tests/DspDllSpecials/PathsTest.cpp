/*
 * Tests the helpers that build paths, create folders, look up localized texts and record the
 * module's path in the registry. The path and text functions are compared with fixed results, the
 * folder and preset tests work in a temporary folder, and the registration test writes to the real
 * registry and deletes its key at the end.
 */
#include "DspDllSpecials/Paths.h"

#include "DspDllSpecials/Extras/ModuleFiles.h"
#include "DspDllSpecials/Language.h"
#include "Support/Windows/TempFolder.h"

#include <windows.h>

#include <gtest/gtest.h>

TEST(Paths, AreJoinedWithOneBackslashAndFailWhenTooLong)
{
    // The last two rows mark the limit: "C:", a backslash and 256 letters make 259 characters,
    // which with the closing zero just fill MAX_PATH (260). One letter more gives an empty string.
    // The dot in "a.b" belongs to a folder and is not taken for an extension.
    const std::pair<std::string, std::string> cases[] = {
        {MakePathWithExt("C:\\p", "\\n", "ini"), "C:\\p\\n.ini"},
        {MakePathWithExt("C:\\p\\", "n", ".ini"), "C:\\p\\n.ini"},
        {MakePathWithExt("", "n"), "n"},
        {JoinPath("", "a"), "\\a"},
        {JoinPath("C:", "\\a"), "C:\\a"},
        {SetPathExtension("C:\\a.b\\c", "wav", false), "C:\\a.b\\c.wav"},
        {SetPathExtension("c.x", "wav", false), "c.x"},
        {SetPathExtension("c.x", "wav", true), "c.wav"},
        {JoinPath("C:", std::string(256, 'x')), "C:\\" + std::string(256, 'x')},
        {JoinPath("C:", std::string(257, 'x')), ""},
    };
    for (const auto& [made, expected] : cases)
        EXPECT_EQ(made, expected);
}

TEST(Paths, AFolderIsCreatedWithItsParents)
{
    const CTempFolder folder;
    EXPECT_TRUE(CreateDirectoryTree(folder.Path("y\\z\\")));
    EXPECT_TRUE(IsExistingFolder(folder.Path("y\\z")));
    // A folder that exists already counts as success, but a file in the place of a parent does
    // not.
    EXPECT_TRUE(CreateDirectoryTree(folder.Path("y")));
    EXPECT_FALSE(CreateDirectoryTree(folder.Write("file", "") + "\\below"));
}

TEST(Language, NamesAPresetFromTheTranslationBesideIt)
{
    const CTempFolder folder;
    // Neither preset file exists. The name is looked up by the title "Slow", and "Fast", which has
    // no section, falls back to its own title.
    folder.Write("translation.ini", "[Slow]\nname=Langsam\n");
    EXPECT_EQ(GetPresetDisplayName(nullptr, folder.Path("Slow.KWTS"), 0, false, false), "Langsam");
    EXPECT_EQ(GetPresetDisplayName(nullptr, folder.Path("Fast.KWTS"), 0, false, false), "Fast");
    EXPECT_EQ(GetPresetDisplayName(nullptr, "", 0, true, false), "Kein");
}

TEST(Language, TheStringTableIsGermanInCodePage1252)
{
    // The literal is split because the compiler would otherwise read the "e" as another hex digit
    // of \xdf.
    EXPECT_EQ(GetLocalizedString(IDS_CLOSE, "Close"), "Schlie\xdf"
                                                      "en");
    EXPECT_EQ(GetLocalizedString(60000, "Default"), "Default");
    EXPECT_EQ(GetLocalizedString(60000), "");
}

TEST(ModuleRegistration, WritesThePathOnceAndLeavesAnExistingKeyAlone)
{
    const std::string key = "SOFTWARE\\Korvane\\DSP\\" + SplitDirAndName(GetModulePath()).title;
    const std::string pathKey = key + "\\Path";
    // Reads the default value of the Path key. The buffer starts empty, so a failed query gives an
    // empty string.
    const auto recorded = [&] {
        char value[MAX_PATH] = "";
        LONG size = sizeof value;
        RegQueryValueA(HKEY_LOCAL_MACHINE, pathKey.c_str(), value, &size);
        return std::string(value);
    };

    ASSERT_TRUE(RegisterModulePath());
    EXPECT_EQ(recorded(), GetModulePath());

    // Plants another path, so that a second registration that overwrote it would be noticed.
    RegSetValueA(HKEY_LOCAL_MACHINE, pathKey.c_str(), REG_SZ, "elsewhere", 0);
    EXPECT_TRUE(RegisterModulePath());
    EXPECT_EQ(recorded(), "elsewhere");
    RegDeleteTreeA(HKEY_LOCAL_MACHINE, key.c_str());
}
