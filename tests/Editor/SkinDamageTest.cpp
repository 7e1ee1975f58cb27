/*
 * Opens the editor panel on damaged or unusual skins and checks that it still works its effect. A
 * test alters a temporary copy of the skin files, opens the panel on it and runs one shared
 * routine that paints, clicks and finally types a tempo. Changes to the ini must come before the
 * panel opens, because it is read once; later layouts are reached by rebuilding the controls with
 * another section name.
 */
#include "EditorFixture.h"
#include "Support/Windows/TempFolder.h"
#include "TolvoGui/DIB.h"

#include <random>

using namespace Control;

namespace
{
constexpr const char* kSkinFiles[] = {
    "Surface.ini",         "FXRack_off.bmp",        "FXRack_on.bmp",     "TempoKnob.bmp",       "PitchKnob.bmp",
    "DualRingAlphaFG.bmp", "DualRingAlphaFGBG.bmp", "StereoAlphaFG.bmp", "StereoAlphaFGBG.bmp",
};

CDIB BlackPicture(int width = 640, int bytesPerPixel = 3)
{
    CDIB picture(nullptr);
    picture.Create(width, 270, bytesPerPixel);
    return picture;
}

/// The panel with a copy of the shipped skin, which a test alters before the module first reads it.
class Skin : public CEditorFixture
{
protected:
    Skin()
    {
        for (const char* name : kSkinFiles)
            folder.Write(name, Shipped(name));
    }

    static std::string Shipped(const std::string& name)
    {
        return ReadWholeFile(host::ProgramFolder() + "Bitmaps\\" + name);
    }

    // Replaces a window that is already open, so a test that calls this in a loop gets a new panel
    // each round.
    void OpenCopy() { window.emplace(module, chain.Container(), folder.Path()); }

    /// Builds the controls anew, as a host would that hands over these pictures.
    void Rebuild(const CDIB& off, const CDIB& on, const char* skinFolder = nullptr, const char* section = nullptr)
    {
        IAudioEffect* effect = &chain.Container();
        TAudioFXModuleIds ids = kBases;
        window->Panel().Init(effect, 0, 0, 9, 9, 0, 0, skinFolder, section, CObjects::kObjectId, CObjects::kEffectIndex,
                             -1);
        window->Panel().CreateGUI(&effect, window->Handle(), off.GetInfo(), off.GetBits(), on.GetInfo(), on.GetBits(),
                                  &ids);
    }

    /// Paints and clicks everything that opens no dialog or menu; the panel must still reach its effect afterwards.
    void ExpectUsable()
    {
        window->Screenshot();
        for (const int id : {Power, Power, Bypass, Find, Caption, TempoKnob, PitchKnob, Pad, Reset})
        {
            // A failed ASSERT leaves only this function; the test that called it goes on with its
            // next step.
            ASSERT_TRUE(Item(id)) << id;
            Mouse(id, WM_LBUTTONDOWN, 0, 0);
            Mouse(id, WM_MOUSEMOVE, 0, 0);
            UpdateWindow(Item(id));
            Mouse(id, WM_LBUTTONUP, 0, 0);
            Mouse(id, WM_LBUTTONDBLCLK, 0, 0);
            window->Pump();
        }
        window->Screenshot();
        // A typed 90 must arrive as the factor 0.75, which fits a base of 120: 90 / 120 = 0.75.
        SetWindowTextA(Item(Bpm), "90");
        window->Panel().ApplyEdits();
        EXPECT_EQ(Tempo(), 0.75);
    }

    CRect PlaceOf(int id) const
    {
        CRect rect;
        GetWindowRect(Item(id), &rect);
        // Converts the first POINT of the rectangle, its top left corner, which is what the ini
        // test compares.
        ScreenToClient(window->Handle(), reinterpret_cast<POINT*>(&rect));
        return rect;
    }

    CTempFolder folder;
};

using SkinSlow = Skin;
} // namespace

TEST_F(Skin, WithoutItsIniThePanelLeavesTheEffectOffUntilItIsUsed)
{
    DeleteFileA(folder.Path("Surface.ini").c_str());
    chain.Active().SetEnabled(false);
    OpenCopy();
    // Opening alone must not switch the effect on; using the controls then does.
    EXPECT_FALSE(chain.Active().IsEnabled());
    ExpectUsable();
    EXPECT_TRUE(chain.Active().IsEnabled());
}

TEST_F(Skin, TheHostNamesTheSectionAndTheIniIsReadOnce)
{
    const std::string ini = "[other]\nSectionOffset=10,20\nPowerBtn=13,13,30,30\nTempoPitchEdtBG=1,2,3\n";
    folder.Write("Surface.ini", ini);
    OpenCopy();
    // Emptied after the first read, so the rebuild below can take its section only from what was
    // kept then.
    folder.Write("Surface.ini", "");
    const CDIB picture = BlackPicture();
    Rebuild(picture, picture, nullptr, "other");

    const int frame = GetSystemMetrics(SM_CXDLGFRAME);
    // The section's offset is added to the button's corner, 10 + 13 = 23 and 20 + 13 = 33, before
    // the dialog frame is taken off.
    EXPECT_EQ(PlaceOf(Power).TopLeft(), CPoint(23 - frame, 33 - frame));
    EXPECT_EQ(window->Panel().GetCtlBkColor(), RGB(1, 2, 3));
}

TEST_F(SkinSlow, RectanglesMayLieAnywhere)
{
    // A section for each case, because the ini is read only once.
    const char* rectangles[] = {"600,250,900,400", "-50,-50,20,20", "40,40,10,10", "0,0,1,1", "0,0,99999999999,99"};
    std::string ini = "[audiofxrack]\nDualRing_Design=1\n[TempoKnb]\nBitmapName=TempoKnob\nrcPlacement=0,0,900,9\n"
                      "NumFramesXY=99999999,99999999\n[PitchKnb]\nNumFramesXY=0,-1\n";
    for (const std::string rectangle : rectangles)
    {
        // The rectangle's text doubles as the section name, which the loop below hands to Rebuild.
        ini += "[" + rectangle + "]\n";
        for (const char* key : {"PowerBtn", "BypassBtn", "ResetBtn", "PresetTxt", "BPMEdit", "SensorArea"})
            ini += key + ("=" + rectangle + "\n");
    }
    folder.Write("Surface.ini", ini);
    OpenCopy();

    const CDIB picture = BlackPicture();
    for (const char* rectangle : rectangles)
    {
        SCOPED_TRACE(rectangle);
        Rebuild(picture, picture, nullptr, rectangle);
        ExpectUsable();
    }
}

TEST_F(SkinSlow, TheHostsPicturesMayBeOfAnyDepthOrSizeOrMissing)
{
    // One byte per pixel, four bytes, a narrower picture, and one that was never created.
    const CDIB pictures[] = {BlackPicture(640, 1), BlackPicture(640, 4), BlackPicture(300), CDIB(nullptr)};
    OpenCopy();
    for (const CDIB& picture : pictures)
    {
        Rebuild(picture, picture);
        ExpectUsable();
        // Pairs a usable off picture with the odd on picture, so that the two differ in format.
        Rebuild(BlackPicture(), picture);
        ExpectUsable();
    }
}

TEST_F(Skin, AnOverlongFolderOrSectionIsAMissingOne)
{
    Open();
    // Far longer than MAX_PATH, which is 260 characters.
    const std::string overlong(2000, 'x');
    const CDIB picture = BlackPicture();
    Rebuild(picture, picture, ("C:\\" + overlong + "\\").c_str());
    ExpectUsable();
    Rebuild(picture, picture, nullptr, overlong.c_str());
    ExpectUsable();
}

TEST_F(SkinSlow, ItsBitmapFilesMayBeMutated)
{
    constexpr int kHeaderBytes = sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER);
    // The fixed seed gives the same mutations in each run, so a failing round can be repeated.
    std::minstd_rand random(1);
    size_t complaints = 0;
    for (int round = 0; round < 20; ++round)
    {
        SCOPED_TRACE(round);
        for (const char* name : {"TempoKnob.bmp", "StereoAlphaFG.bmp"})
        {
            // Starts from the shipped file again, so damage does not add up over the rounds: one
            // header byte is overwritten, with a value from 0 to 32.
            std::string file = Shipped(name);
            file[random() % kHeaderBytes] = static_cast<char>(random() % 33);
            folder.Write(name, file);
        }
        OpenCopy();
        ExpectUsable();
        complaints += boxes.Take().size();
    }
    // A mutation may go unnoticed, so only the sum over the rounds is checked.
    EXPECT_GT(complaints, 0u);
}
