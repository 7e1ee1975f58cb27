// Windows refuses a null handle by itself, except where null means "every window" or "this thread": those calls test.

#include "Platform/Window.h"

std::string GetWindowString(HWND window)
{
    // A missing window has length 0 and gives an empty string. The reported length can exceed what
    // is then copied, so the string is cut to the count that the copy returns; the extra 1 lets
    // the terminator fall on the string's own.
    std::string text(GetWindowTextLengthA(window), '\0');
    if (!text.empty())
        text.resize(GetWindowTextA(window, text.data(), static_cast<int>(text.size()) + 1));
    return text;
}

// For a popup window this is the owner rather than a parent, so `SendToParent` and `PostToParent`
// reach the owner there.
HWND CWnd::GetParent() const
{
    return ::GetParent(m_window);
}

HWND CWnd::GetDlgItem(int id) const
{
    return ::GetDlgItem(m_window, id);
}

int CWnd::GetDlgCtrlID() const
{
    return ::GetDlgCtrlID(m_window);
}

DWORD CWnd::GetStyle() const
{
    return GetWindowLongA(m_window, GWL_STYLE);
}

std::string CWnd::GetText() const
{
    return GetWindowString(m_window);
}

void CWnd::SetText(const std::string& text)
{
    SetWindowTextA(m_window, text.c_str());
}

void CWnd::SetFont(HFONT font, bool redraw)
{
    Send(WM_SETFONT, reinterpret_cast<WPARAM>(font), redraw);
}

LRESULT CWnd::Send(UINT message, WPARAM wParam, LPARAM lParam) const
{
    return SendMessageA(m_window, message, wParam, lParam);
}

void CWnd::Post(UINT message, WPARAM wParam, LPARAM lParam) const
{
    // A null handle would put the message into the calling thread's own queue, addressed to no
    // window.
    if (m_window)
        PostMessageA(m_window, message, wParam, lParam);
}

LRESULT CWnd::SendToParent(UINT message, WPARAM wParam, LPARAM lParam) const
{
    return SendMessageA(GetParent(), message, wParam, lParam);
}

void CWnd::PostToParent(UINT message, WPARAM wParam, LPARAM lParam) const
{
    if (const HWND parent = GetParent())
        PostMessageA(parent, message, wParam, lParam);
}

CRect CWnd::GetClientRect() const
{
    CRect rect;
    ::GetClientRect(m_window, &rect);
    return rect;
}

CRect CWnd::GetWindowRect() const
{
    CRect rect;
    ::GetWindowRect(m_window, &rect);
    return rect;
}

CPoint CWnd::ClientToScreen(CPoint point) const
{
    ::ClientToScreen(m_window, &point);
    return point;
}

CPoint CWnd::ScreenToClient(CPoint point) const
{
    ::ScreenToClient(m_window, &point);
    return point;
}

void CWnd::MoveWindow(const CRect& place, bool repaint)
{
    // Width and height come from the limited rectangle, not from `place`, so that they match its
    // edges.
    const CRect rect = place.Limited(kFurthestEdge);
    ::MoveWindow(m_window, rect.left, rect.top, rect.Width(), rect.Height(), repaint);
}

void CWnd::ShowWindow(int command)
{
    ::ShowWindow(m_window, command);
}

bool CWnd::IsWindowVisible() const
{
    // False as well when an ancestor is hidden; being covered by other windows makes no
    // difference.
    return ::IsWindowVisible(m_window);
}

void CWnd::EnableWindow(bool enable)
{
    if (m_window)
        ::EnableWindow(m_window, enable);
}

bool CWnd::IsWindowEnabled() const
{
    return m_window && ::IsWindowEnabled(m_window);
}

void CWnd::Invalidate(bool erase)
{
    if (m_window)
        ::InvalidateRect(m_window, nullptr, erase);
}

void CWnd::InvalidateRect(const CRect& rect, bool erase)
{
    if (m_window)
        ::InvalidateRect(m_window, &rect, erase);
}

void CWnd::UpdateWindow()
{
    ::UpdateWindow(m_window);
}

void CWnd::RedrawWindow()
{
    // Null would stand for the desktop window.
    if (m_window)
        ::RedrawWindow(m_window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

void CWnd::SetFocus()
{
    // A null handle would take the keyboard focus away from the window that has it.
    if (m_window)
        ::SetFocus(m_window);
}

bool CWnd::HasFocus() const
{
    // `GetFocus` answers null when no window of this thread has the focus, and without the first
    // test that would equal a missing handle.
    return m_window && GetFocus() == m_window;
}

void CWnd::SetCapture()
{
    if (m_window)
        ::SetCapture(m_window);
}

bool CWnd::HasCapture() const
{
    return m_window && GetCapture() == m_window;
}

void CWnd::SetTimer(UINT_PTR id, UINT milliseconds)
{
    // With no callback the timer arrives as `WM_TIMER`. Setting an `id` that already runs on this
    // window replaces that timer. Without a window the system would number a new timer by itself.
    if (m_window)
        ::SetTimer(m_window, id, milliseconds, nullptr);
}

void CWnd::KillTimer(UINT_PTR id)
{
    // A `WM_TIMER` that is already in the queue still arrives after this.
    if (m_window)
        ::KillTimer(m_window, id);
}
