#include "DspDllSpecials/HostAccess.h"
#include "Editor/DialogIds.h"
#include "Editor/DspToolTip.h"
#include "Editor/Extras/FileDialog.h"
#include "Editor/Extras/Questions.h"
#include "Support/Windows/ModalVisitor.h"
#include "Support/Windows/TempFolder.h"
#include "host/StandInHost.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
class QuestionBox : public testing::Test
{
protected:
    QuestionBox() { AttachHostServices(&standIn); }
    ~QuestionBox() override { AttachHostServices(nullptr); }

    bool HostSees(uint32_t bit) { return standIn.settings.GetFlag(HOST_SETTINGS_GROUP_DIALOG_STATE, bit); }

    host::CStandInHost standIn;
};

// Measures the box while it is open and then cancels it, so the answer has to be false.
CSize SizeOfTwoReq(const std::string& text)
{
    CRect rect;
    const CModalVisitor user([&rect](HWND box) {
        GetWindowRect(box, &rect);
        ClickDlgButton(box, IDCANCEL);
    });
    EXPECT_FALSE(ShowTwoReq(text.c_str(), "Ja", "Nein", nullptr, 0));
    return rect.Size();
}

// A host that keeps the list of recent folders itself, so that a test can see which of them the
// dialog has dropped.
class CHostWithFolders : public host::CStandInHost
{
public:
    std::vector<std::string> folders;
    std::string lastReported;

    // Copies out the folder at the index in data. The answer is the number of folders, whatever
    // was asked.
    int AE_CALL QueryHost(HostQueryId id, const void* data, double*, char* text, int) override
    {
        if (id == HOST_QUERY_RECENT_FOLDER)
            std::strcpy(text, folders.at(*static_cast<const int64_t*>(data)).c_str());
        return static_cast<int>(folders.size());
    }

    void AE_CALL SendHostMessage(HostMessageId id, const void* data, const double*, const char* text, int) override
    {
        // The dialog names a folder to be dropped by its index, and those behind it move up by
        // one.
        if (id == HOST_MSG_UPDATE_RECENT_FOLDER)
            folders.erase(folders.begin() + *static_cast<const int64_t*>(data));
        else
            lastReported = text;
    }
};

void ChooseFolder(HWND row, const std::string& folder)
{
    // Selecting by message sends no CBN_SELCHANGE, so the notice that a user's choice would cause
    // is sent by hand. The search takes the first entry that begins with the text.
    SendDlgItemMessageA(row, IDC_FILE_FOLDERS, CB_SELECTSTRING, -1, reinterpret_cast<LPARAM>(folder.c_str()));
    SendMessageA(row, WM_COMMAND, MAKEWPARAM(IDC_FILE_FOLDERS, CBN_SELCHANGE), 0);
}
} // namespace

TEST_F(QuestionBox, TwoButtonsCanBeToldNotToAskAgain)
{
    const CModalVisitor user([this](HWND box) {
        // The host's flag must be set while the box is open and cleared once it has closed.
        EXPECT_TRUE(HostSees(HOST_STATE_TWO_BUTTON_BOX_OPEN));
        EXPECT_EQ(GetWindowString(GetDlgItem(box, IDCANCEL)), "Nein");
        ClickDlgButton(box, IDC_REQ_DONT_ASK_AGAIN);
        ClickDlgButton(box, IDOK);
    });
    bool askAgain = true;
    EXPECT_TRUE(ShowTwoReqById(IDS_PRESET_DELETE, IDS_YES, IDS_NO, &askAgain, 0));
    EXPECT_FALSE(askAgain);
    EXPECT_FALSE(HostSees(HOST_STATE_TWO_BUTTON_BOX_OPEN));
}

TEST_F(QuestionBox, TwoButtonsFitTheirText)
{
    std::string words;
    for (int word = 0; word < 20; ++word)
        words += "word ";

    const CSize plain = SizeOfTwoReq(words);
    EXPECT_EQ(SizeOfTwoReq("Short"), CSize(plain.cx, plain.cy - 25));
    EXPECT_EQ(SizeOfTwoReq("1\n2\n3\n4\n5\n6\n7"), CSize(plain.cx, plain.cy + 25));
    EXPECT_GT(SizeOfTwoReq('"' + words + '"').cx, plain.cx);
}

TEST_F(QuestionBox, ThreeButtonsAnswerWhichWasClicked)
{
    for (const int button : {IDOK, IDCANCEL, IDIGNORE})
    {
        const CModalVisitor user([&](HWND box) {
            EXPECT_TRUE(HostSees(HOST_STATE_THREE_BUTTON_BOX_OPEN));
            EXPECT_EQ(GetWindowString(GetDlgItem(box, IDOK)), "OK");
            EXPECT_EQ(GetWindowString(GetDlgItem(box, IDIGNORE)), "Später");
            ClickDlgButton(box, button);
        });
        // Two labels come from the string table and the third is passed as text. The answer is the
        // id of the clicked button itself.
        EXPECT_EQ(ShowThreeReq("Jetzt?", IDS_OK, IDS_CANCEL, "Später", 0), button);
    }
}

TEST(ToolTip, ShowsATextOnceUntilItHasHiddenItself)
{
    CDsp_ToolTip tip;
    const CPoint point(50, 50);
    ASSERT_TRUE(tip.ShowToolTip("Tempo", &point, 0));
    EXPECT_TRUE(tip.IsWindowVisible());
    EXPECT_GT(tip.GetWindowRect().Width(), 20);
    // The same text is still showing, so a second call has nothing to do and answers false.
    EXPECT_FALSE(tip.ShowToolTip("Tempo", &point, 0));

    MSG message{};
    // The tip hides itself only while its messages are dispatched. The loop gives it 500 turns of
    // 10 ms, at least 5 seconds, and then gives up rather than hang.
    for (int tries = 0; tries < 500 && tip.IsWindowVisible(); ++tries, Sleep(10))
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageA(&message);
    EXPECT_FALSE(tip.IsWindowVisible());
    EXPECT_TRUE(tip.ShowToolTip("Tempo", &point, 0));
}

TEST(FileDialogSlow, OpensARecentFolderAndDropsOneThatIsGone)
{
    const CTempFolder temp;
    const std::string wanted = temp.Write("recent\\take.wav", "");
    CHostWithFolders host;
    host.folders = {temp.Path("gone"), temp.Path("recent")};

    const CModalVisitor user([&](HWND dialog) {
        // "#32770" is the Windows class name for dialogs. The row with the added controls is a
        // dialog inside the file dialog.
        const HWND row = FindWindowExA(dialog, nullptr, "#32770", nullptr);
        // Choosing the missing folder must make the dialog report it to the host, which removes
        // it. The choice after it then finds "recent" as the one folder left.
        ChooseFolder(row, temp.Path("gone"));
        ChooseFolder(row, temp.Path("recent"));
        ClickDlgButton(row, IDC_FILE_OPTION);
        // Posted rather than sent, so that the visitor has returned before the dialog begins to
        // close.
        PostMessageA(dialog, WM_COMMAND, IDOK, 0);
    });
    std::string folder = temp.Path();
    std::string fileName = "take.wav";
    unsigned result = 0;
    EXPECT_EQ(ShowFileOpenDialog(IDS_SETUP_NAME, folder, fileName, "Wave|*.wav||", FileDialogOption::CheckBox, &result,
                                 &host),
              wanted);
    // The folder comes back through the same variable that gave the starting folder, now with a
    // backslash at its end.
    EXPECT_EQ(folder, temp.Path("recent\\"));
    EXPECT_EQ(result, FileDialogOption::CheckBox);
    EXPECT_EQ(host.folders, std::vector{temp.Path("recent")});
    EXPECT_EQ(host.lastReported, wanted);

    // The dialog has made the chosen folder the current one, which could then not be removed.
    SetCurrentDirectoryA(temp.Path("..").c_str());
}
