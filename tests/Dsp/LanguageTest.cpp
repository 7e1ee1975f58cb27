/*
 * Checks where a module takes its texts from: a language library, a translation ini in the host's
 * data folder or the German string table. The fixture poses as a French host and writes the ini
 * before a test begins, so both tests start from the same ini and copy a language library in
 * beside it. One test reads texts through a small probe library, the other creates effects in a
 * whole module.
 */
#include "DspDllSpecials/StringIds.h"
#include "Platform/Module.h"
#include "Support/Windows/ModuleFixture.h"
#include "Support/Windows/TempFolder.h"

namespace
{
/// A French host, with a translation in its data folder.
class LanguageChoice : public testing::Test
{
protected:
    LanguageChoice()
    {
        standIn.languageId = 2;
        standIn.dataFolder = folder.Path("data\\");
        // The name holds a backslash and an n, which must come back as a line break.
        folder.Write("data\\translation-fr.ini", "[IDS_CLOSE]\nname=From\\nthe ini\n[Slow]\nname=Lent\n");
    }

    /// The text as a newly loaded module gives it.
    std::string Text(int id)
    {
        const CLibrary probe(LoadLibraryA(folder.CopyBuilt("fixtures\\TextProbe.dll", "Probe.dll").c_str()));
        std::string text;
        FindExport<void(HMODULE, IAudioEffectHost*, int, std::string*)>(probe.get(), "ReadText")(probe.get(), &standIn,
                                                                                                 id, &text);
        return text;
    }

    CTempFolder folder;
    host::CStandInHost standIn;
};
} // namespace

TEST_F(LanguageChoice, ALibraryBeatsTheIniWhichBeatsTheGermanTable)
{
    EXPECT_EQ(Text(IDS_CLOSE), "From\nthe ini");
    EXPECT_EQ(Text(IDS_YES), "Ja");

    // The library goes by the module's name: Probe.dll takes Probe-fr.dll, as Renamed.dll takes
    // Renamed-fr.dll below.
    folder.CopyBuilt("fixtures\\Language.dll", "Language\\Probe-fr.dll");
    EXPECT_EQ(Text(IDS_CLOSE), "From the library");
    // Once there is a library, the German "Ja" no longer comes through.
    EXPECT_EQ(Text(IDS_YES), "default");
}

TEST_F(LanguageChoice, TheModuleStartsItsLibraryOnceAndNamesPresetsFromTheIni)
{
    const std::string library = folder.CopyBuilt("fixtures\\Language.dll", "Language\\Renamed-fr.dll");
    folder.Write("data\\1#Slow.KWTS", "[preset]\ntempo factor=0.5\n");
    const host::CModule module(folder.CopyBuilt("TempoPitch.dll", "Renamed.dll"));

    // A second effect follows in the same module, and the library's own counter must still stand
    // at 1.
    host::CreateEffect(module, EffectId::Container, host::MakeFormat(standIn));
    const host::TEffectPtr effect = host::CreateEffect(module, EffectId::TempoPitch, host::MakeFormat(standIn));
    EXPECT_STREQ(effect->GetPresetDisplayName(0, 0), "Lent");

    const int* started = FindExport<int>(GetModuleHandleA(library.c_str()), "started");
    ASSERT_TRUE(started);
    EXPECT_EQ(*started, 1);
    EXPECT_EQ(standIn.Log(), std::vector<std::string>());
}
