/*
 * Puts messages and questions to the user and returns the answer. The variants that take ids load
 * their texts and pass them on to the variants that take text, which create the box, run it
 * modally and hold a bit of the host's dialog state meanwhile. The two-button questions by id also
 * clear waiting commands before the box and wait for the Escape key after it.
 */
#include "Editor/Extras/Questions.h"

#include "DspDllSpecials/HostAccess.h"
#include "DspDllSpecials/Messages.h"
#include "Platform/Module.h"

namespace
{
constexpr size_t kLongestQuestion = 2047;
constexpr DWORD kKeyPollMs = 10;

/// Holds a bit of the host's dialog state for a scope.
class CBoxOpenNotice
{
public:
    explicit CBoxOpenNotice(uint32_t bit) : m_bit(bit) { HostSetFlag(HOST_SETTINGS_GROUP_DIALOG_STATE, m_bit, true); }
    // A copy would clear the bit in its destructor while the first notice still needs it.
    CBoxOpenNotice(const CBoxOpenNotice&) = delete;
    CBoxOpenNotice& operator=(const CBoxOpenNotice&) = delete;
    ~CBoxOpenNotice() { HostSetFlag(HOST_SETTINGS_GROUP_DIALOG_STATE, m_bit, false); }

private:
    uint32_t m_bit;
};

/// Runs the commands that are waiting, except those that cancel.
void FlushCommands()
{
    MSG message{};
    // Dispatching may run handlers that post further commands; the loop takes those too.
    while (PeekMessageA(&message, nullptr, WM_COMMAND, WM_COMMAND, PM_REMOVE))
    {
        // The request to quit passes every filter.
        if (message.message == WM_QUIT)
            return PostQuitMessage(static_cast<int>(message.wParam));
        // A waiting cancel is removed without being dispatched, so it cannot answer the box that
        // opens next.
        if (message.wParam != IDCANCEL)
            DispatchMessageA(&message);
    }
}
} // namespace

int ShowMessageOk(const char* text)
{
    return ShowMessage(text, MB_OK);
}

int ShowMessageByIdPlain(int textId, unsigned flags)
{
    return ShowMessage(GetLocalizedString(textId).c_str(), flags);
}

int ShowMessageById(int textId, unsigned flags)
{
    const CBoxOpenNotice notice(HOST_STATE_MESSAGE_BOX_OPEN);
    return ShowMessageByIdPlain(textId, flags);
}

bool ShowTwoReq(const char* text, const char* okCaption, const char* cancelCaption, bool* askAgain, unsigned flags)
{
    // While another window has the mouse captured, clicks would go there instead of to the box.
    ReleaseCapture();
    if (askAgain && *askAgain)
        flags |= BoxFlag::AskAgain;

    CTwoReq box(text, okCaption, cancelCaption, flags, nullptr);
    const CBoxOpenNotice notice(HOST_STATE_TWO_BUTTON_BOX_OPEN);
    const int result = box.DoModal();
    // A box without the check box answers false, so a caller that passed in false gets false back
    // unless flags had AskAgain itself.
    if (askAgain)
        *askAgain = box.AskAgain();
    return result == IDOK;
}

bool ShowTwoReqByIds(const char* text, int okId, int cancelId, bool* askAgain, unsigned flags)
{
    ReleaseCapture();
    FlushCommands();
    const bool agreed =
        ShowTwoReq(text, LoadResourceString(okId).c_str(), LoadResourceString(cancelId).c_str(), askAgain, flags);
    // The key is polled rather than awaited as a message, so this thread handles no messages until
    // Escape is up.
    while (GetAsyncKeyState(VK_ESCAPE) < 0)
        Sleep(kKeyPollMs);
    return agreed;
}

bool ShowTwoReqById(int textId, int okId, int cancelId, bool* askAgain, unsigned flags)
{
    FlushCommands();
    // The temporary string lives until the call has returned, which covers the whole time the box
    // is open.
    return ShowTwoReqByIds(GetLocalizedString(textId).substr(0, kLongestQuestion).c_str(), okId, cancelId, askAgain,
                           flags);
}

int ShowThreeReq(const char* text, const TTextOrId& ok, const TTextOrId& cancel, const TTextOrId& third, unsigned flags)
{
    ReleaseCapture();
    CThreeReq box(text, ok.text, cancel.text, third.text, nullptr, flags);
    const CBoxOpenNotice notice(HOST_STATE_THREE_BUTTON_BOX_OPEN);
    return box.DoModal();
}

int ShowThreeReqById(int textId, const TTextOrId& ok, const TTextOrId& cancel, const TTextOrId& third, unsigned flags)
{
    return ShowThreeReq(LoadResourceString(textId).c_str(), ok, cancel, third, flags);
}
