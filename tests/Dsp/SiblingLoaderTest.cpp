/*
 * Asks a module for effects that it does not make itself and watches how it looks for a sibling
 * library named after the id, such as Effect420.dll for 420. The built fixtures are copied under
 * such names into a temporary folder, which the host gives as the module folder. A refusal is then
 * judged by its two outlets, the message box for the user and the log of the host.
 */
#include "Support/Windows/ModuleFixture.h"
#include "Support/Windows/TempFolder.h"

namespace
{
using TTexts = std::vector<std::string>;

constexpr TEffectID kLoudEffect = 420;
constexpr TEffectID kSilentEffect = 101;

class SiblingLoader : public CModuleFixture
{
protected:
    SiblingLoader() { standIn.moduleFolder = folder.Path(); }

    // Calls the module's entry point directly, so that a refusal comes back as an empty pointer
    // that a test can check.
    host::TEffectPtr TryCreate(TEffectID id)
    {
        TAudioFormat format = host::MakeFormat(standIn);
        int major = GetInterfaceMajorVersion();
        return host::TEffectPtr(module.DspDllMain(id, &format, &major, nullptr, 0, nullptr));
    }

    CTempFolder folder;
};
} // namespace

TEST_F(SiblingLoader, LoadsASiblingOnceAndHasItServeItsId)
{
    folder.CopyBuilt("fixtures\\Sibling.dll", "Effect420.dll");
    EXPECT_TRUE(TryCreate(kLoudEffect));
    EXPECT_TRUE(TryCreate(kLoudEffect));
    EXPECT_EQ(standIn.Log(), TTexts());

    // Freeing the library once must unload it, which shows that two creations took a single
    // reference to it.
    ASSERT_TRUE(FreeLibrary(GetModuleHandleA("Effect420.dll")));
    EXPECT_EQ(GetModuleHandleA("Effect420.dll"), nullptr);
}

TEST_F(SiblingLoader, ReportsAnAbsentSiblingOnceAndThenGivesItsIdUp)
{
    EXPECT_FALSE(TryCreate(kLoudEffect));
    EXPECT_EQ(boxes.Take(), TTexts{"Could not find: Effect420.dll (unknown Effect ID)."});

    // The file is there now, but the id was given up at the first failure. The log below must
    // still hold one entry.
    folder.CopyBuilt("fixtures\\Sibling.dll", "Effect420.dll");
    EXPECT_FALSE(TryCreate(kLoudEffect));
    EXPECT_FALSE(TryCreate(kSilentEffect));

    const std::string bin = host::ProgramFolder();
    EXPECT_EQ(standIn.Log(),
              TTexts{"Host Information:\n\nLoaded from Dll: " + bin + "TempoPitch.dll\n\n" +
                     "Library Information:\n\nFullpath:" + bin + "Effect420.dll\nIMaj:0\nIMin:0\n" +
                     "Win32 Error Code:126\n\n\nError message:\n\nCould not find: Effect420.dll " +
                     "(unknown Effect ID) - Effect: \"unknown Effect ID\" [420].\n\n" + std::string(70, '-') + "\n"});
}

TEST_F(SiblingLoader, NamesAMissingImportEvenAmongLibrariesThatImportEachOther)
{
    folder.CopyBuilt("fixtures\\Importer.dll", "Effect420.dll");
    // The same library under both names makes the imports run in a circle, and the search for the
    // absent one has to end all the same.
    folder.CopyBuilt("fixtures\\Importer.dll", "Helper.dll");
    EXPECT_FALSE(TryCreate(kLoudEffect));
    EXPECT_EQ(boxes.Take(), TTexts{"Could not load: Effect420.dll (unknown Effect ID) (Absent.dll not found)."});
    EXPECT_TRUE(standIn.Log().at(0).find("LoadLibraryFailed for: Effect420.dll") != std::string::npos);
}

TEST_F(SiblingLoader, ReportsALibraryThatLoadedButIsNoModuleAsSuch)
{
    folder.CopyBuilt("fixtures\\Helper.dll", "Effect430.dll");
    EXPECT_FALSE(TryCreate(430));
    EXPECT_EQ(boxes.Take(), TTexts{"Could not load: Effect430.dll (unknown Effect ID)."});
    EXPECT_TRUE(standIn.Log().at(0).find("MainProcMissing in: Effect430.dll") != std::string::npos);
    // Windows does not delete a library file that is still loaded, so it is let go before the
    // folder is removed.
    FreeLibrary(GetModuleHandleA("Effect430.dll"));
}

TEST_F(SiblingLoader, MakesAConverterItselfWithoutABox)
{
    EXPECT_TRUE(TryCreate(EffectId::ShortToFloat));
    EXPECT_TRUE(TryCreate(EffectId::ShortToFloat));
    // Two creations, one entry: the second finds nothing new to report.
    EXPECT_EQ(standIn.Log().size(), 1u);
}

TEST_F(SiblingLoader, ShowsAnUnknownIdButDoesNotLogIt)
{
    EXPECT_FALSE(TryCreate(999));
    EXPECT_EQ(boxes.Take(), TTexts{"Internal DSP error: Effect \"unknown Effect ID\" will be ignored."});
    EXPECT_EQ(standIn.Log(), TTexts());
}
