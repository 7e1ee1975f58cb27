/*
 * Opens the algorithm dialog from the editor's setup button, works its controls as a user would
 * and checks what reaches the effect, the host's settings and the window. The dialog is modal, so
 * what a test does inside it is handed to Visit as a function, which runs while the click on the
 * button is still waiting. Results that must outlast the dialog are checked after Visit returns.
 */
#include "DspDllSpecials/Language.h"
#include "Editor/DialogIds.h"
#include "EditorFixture.h"
#include "Platform/Gdi.h"
#include "Platform/Window.h"
#include "Support/Windows/TempFolder.h"

namespace
{
class AlgorithmDialog : public CEditorFixture
{
protected:
    // Opens the dialog, lets the function act on it and returns once it is closed. The visitor has
    // to be in place before the click, which does not return while the dialog is open, so the
    // function must end by closing it. A window that is already open is used again, which lets a
    // test prepare it first.
    void Visit(std::function<void(HWND)> visit)
    {
        if (!window)
            Open();
        const CModalVisitor user(std::move(visit));
        Click(Control::Setup);
        EXPECT_FALSE(IsDown(Control::Setup));
        EXPECT_TRUE(IsWindowEnabled(window->Handle()));
    }

    bool Resamples() const { return chain.Active().GetEffectID() == EffectId::Resample; }
};

CRect RectOf(HWND window)
{
    CRect rect;
    GetWindowRect(window, &rect);
    return rect;
}

/// Whether the control's text, wrapped beside `indent` pixels, fits into it.
bool TextFits(HWND control, int indent)
{
    // Measures with the control's own font, as another one would break the lines elsewhere.
    // DT_CALCRECT draws nothing: it keeps the width and sets the height that the wrapped text
    // needs.
    const CClientDC dc(control);
    const CSelection font(dc, reinterpret_cast<HFONT>(SendMessageA(control, WM_GETFONT, 0, 0)));
    CRect needed(0, 0, RectOf(control).Width() - indent, 0);
    DrawTextA(dc, GetWindowString(control).c_str(), -1, &needed, DT_CALCRECT | DT_WORDBREAK);
    return needed.Height() <= RectOf(control).Height();
}
} // namespace

TEST_F(AlgorithmDialog, EachButtonSetsItsAlgorithmAndDescriptionAtOnce)
{
    // What each button must bring about. The last row has to be one that reads markers, because
    // the patch button is clicked after the loop and is enabled only for those.
    const struct
    {
        int button;
        int algorithm;
        int description;
        bool readsMarkers;
    } choices[] = {
        {IDC_RADIO_TS7, 8, IDS_ALG_BEAT_STRETCHING_SMOOTHED, true},
        {IDC_RADIO_TS6, 5, IDS_ALG_SMOOTHED, false},
        {IDC_RADIO_TS3, 2, IDS_ALG_BEAT_SLICING, true},
        {IDC_RADIO_RESAMPLE, 0, IDS_ALG_RESAMPLING, false},
        {IDC_RADIO_TS5, 4, IDS_ALG_MONOPHONE, false},
        {IDC_RADIO_TS8, 9, IDS_ALG_UNIVERSAL_HQ, true},
        {IDC_RADIO_TS2, 1, IDS_ALG_STANDARD, false},
        {IDC_RADIO_TS4, 3, IDS_ALG_BEAT_STRETCHING, true},
    };

    Visit([&](HWND dialog) {
        // The editor is locked while the dialog is open, and Visit checks that it is unlocked
        // afterwards.
        EXPECT_FALSE(IsWindowEnabled(window->Handle()));
        const HWND description = GetDlgItem(dialog, IDC_STATIC_ALG_DESCRIPTION);
        for (const auto& choice : choices)
        {
            SCOPED_TRACE(choice.button);
            ClickDlgButton(dialog, choice.button);
            EXPECT_EQ(Resamples(), choice.button == IDC_RADIO_RESAMPLE);
            EXPECT_EQ(Get(ParameterId::Algorithm), choice.algorithm);
            EXPECT_EQ(GetWindowString(description), GetLocalizedString(choice.description));
            EXPECT_EQ(IsWindowEnabled(GetDlgItem(dialog, IDC_RADIO_PATCH)), choice.readsMarkers);
            EXPECT_TRUE(TextFits(description, 0));
            // 20 pixels are set aside for the round or square mark beside the text.
            EXPECT_TRUE(TextFits(GetDlgItem(dialog, choice.button), 20));
        }
        for (const int option : {IDC_CHK_FORCE_HIQUAL, IDC_CHK_RENDER_WITH_RESYNTH})
            EXPECT_TRUE(TextFits(GetDlgItem(dialog, option), 20));
        for (const int hidden : {IDC_RADIO_TS1, IDC_RADIO_TS9})
            EXPECT_FALSE(IsWindowVisible(GetDlgItem(dialog, hidden)));

        ClickDlgButton(dialog, IDC_RADIO_PATCH);
        ClickDlgButton(dialog, IDOK);
    });
    // The loop ended with IDC_RADIO_TS4, algorithm 3, and the click on the patch button must leave
    // that choice alone.
    EXPECT_EQ(Get(ParameterId::Algorithm), AlgorithmId::Stretching);
    EXPECT_EQ(Get(ParameterId::PatchedMarkers), 1.0);
}

TEST_F(AlgorithmDialog, CancelRestoresTheEffectButNotTheOptions)
{
    chain.Set(ParameterId::Algorithm, AlgorithmId::Slicing);
    chain.Set(ParameterId::PatchedMarkers, 1.0f);
    Visit([](HWND dialog) {
        // These clicks change the marker setting, the algorithm and even the kind of effect, and
        // Escape has to take all of that back. The quality option lives in the host's settings and
        // stays set.
        for (const int id : {IDC_RADIO_AUTO, IDC_RADIO_TS6, IDC_RADIO_RESAMPLE, IDC_CHK_FORCE_HIQUAL})
            ClickDlgButton(dialog, id);
        PressKey(dialog, VK_ESCAPE);
    });
    EXPECT_FALSE(Resamples());
    EXPECT_EQ(Get(ParameterId::Algorithm), AlgorithmId::Slicing);
    EXPECT_EQ(Get(ParameterId::PatchedMarkers), 1.0);
    EXPECT_TRUE(standIn.settings.GetFlag(HOST_SETTINGS_GROUP_GLOBAL_OPTIONS, HOST_OPTION_FORCE_HIQUAL));
}

TEST_F(AlgorithmDialog, CancelRestoresAnAlgorithmThatHasNoButton)
{
    // Puts a resampler in place with algorithm 2, a pair that no button stands for: the resampling
    // button goes with 0. The description is therefore empty at first, and Cancel must bring back
    // the exact pair rather than the nearest button.
    objects.SwapTimeEffect(0, CObjects::kObjectId, 0, 0, 0);
    chain.Set(ParameterId::Algorithm, 2.0f);
    Visit([](HWND dialog) {
        EXPECT_EQ(GetWindowString(GetDlgItem(dialog, IDC_STATIC_ALG_DESCRIPTION)), "");
        ClickDlgButton(dialog, IDC_RADIO_TS2);
        ClickDlgButton(dialog, IDCANCEL);
    });
    EXPECT_TRUE(Resamples());
    EXPECT_EQ(Get(ParameterId::Algorithm), 2.0);
}

TEST_F(AlgorithmDialog, TheSpaceKeyGoesToTheHost)
{
    Visit([](HWND dialog) {
        // A focused check box would normally be toggled by the space key. Here the host must get
        // the key once and the option stay off.
        SetFocus(GetDlgItem(dialog, IDC_CHK_FORCE_HIQUAL));
        PressKey(GetFocus(), VK_SPACE);
        PressKey(dialog, VK_ESCAPE);
    });
    EXPECT_EQ(objects.spaceKeys, 1);
    EXPECT_FALSE(standIn.settings.GetFlag(HOST_SETTINGS_GROUP_GLOBAL_OPTIONS, HOST_OPTION_FORCE_HIQUAL));
}

TEST_F(AlgorithmDialog, ALayoutFileNamedByTheHostPlacesItsControls)
{
    const CTempFolder folder;
    // IDOK gets a valid place in the corner. The negative width and the "x" make the other line
    // unusable, so IDCANCEL must stay where it was, further right.
    folder.Write("Other.ini", "[Controls]\nIDOK=0,0,20,20\nIDCANCEL=0,0,-5,x\n");
    Open();
    // The folder and the file name are given separately, and before the dialog opens, which is why
    // the window is opened ahead of Visit.
    window->Panel().SetName(0, folder.Path().c_str());
    window->Panel().SetName(1, "Other.ini");
    Visit([](HWND dialog) {
        CPoint corner;
        ClientToScreen(dialog, &corner);
        EXPECT_EQ(RectOf(GetDlgItem(dialog, IDOK)).TopLeft(), corner);
        EXPECT_GT(RectOf(GetDlgItem(dialog, IDCANCEL)).left, corner.x);
        ClickDlgButton(dialog, IDOK);
    });
}
