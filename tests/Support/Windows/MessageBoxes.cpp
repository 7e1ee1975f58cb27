/*
 * Hooks the messages of the constructing thread; when a dialog with a message box's text has
 * initialised, the hook stores the text and queues the OK that closes it. The static callback
 * finds its object through g_current, so only one may live at a time.
 */
#include "Support/Windows/MessageBoxes.h"

#include <utility>

namespace
{
/// The id that Windows gives the text of a message box.
constexpr int kTextControl = 0xffff;
} // namespace

CMessageBoxes::CMessageBoxes() : m_hook(SetWindowsHookExA(WH_CALLWNDPROCRET, Watch, nullptr, GetCurrentThreadId()))
{
    g_current = this;
}

CMessageBoxes::~CMessageBoxes()
{
    UnhookWindowsHookEx(m_hook);
    g_current = nullptr;
}

std::vector<std::string> CMessageBoxes::Take()
{
    return std::exchange(m_texts, {});
}

LRESULT CMessageBoxes::Watch(int code, WPARAM wParam, LPARAM lParam)
{
    const auto& sent = *reinterpret_cast<const CWPRETSTRUCT*>(lParam);
    char text[1024];
    if (code == HC_ACTION && sent.message == WM_INITDIALOG &&
        GetDlgItemTextA(sent.hwnd, kTextControl, text, sizeof text))
    {
        g_current->m_texts.emplace_back(text);
        // Posted, so that it waits for the box's own message loop.
        PostMessageA(sent.hwnd, WM_COMMAND, IDOK, 0);
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}
