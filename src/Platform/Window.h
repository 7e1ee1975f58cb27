#pragma once

#include "Platform/Geometry.h"

#include <memory>
#include <string>

/// A window and the object that answers its messages. The object destroys its window when it goes; when the window
/// goes first, the object stays behind without one. Without a window every operation does nothing and answers zero.
class CWnd
{
public:
    CWnd() = default;
    CWnd(const CWnd&) = delete;
    CWnd& operator=(const CWnd&) = delete;
    virtual ~CWnd();

    /// A stand-in for somebody else's window, which neither hears its messages nor destroys it. Null for no window.
    static std::unique_ptr<CWnd> FromHandle(HWND window);

    /// Offers a queued message to the objects of its window and of that window's ancestors, the innermost first.
    /// True when one of them consumed it.
    static bool PreTranslateTree(MSG* message);

    /// Creates a plain child window (`WS_CHILD` is added) that gets double clicks. The object hears the messages that
    /// follow creation, so its first `WM_SIZE` comes with the first change of size.
    bool Create(const char* text, DWORD style, const CRect& rect, CWnd* parent, UINT id);
    /// Creates a plain top-level window.
    bool CreatePopup(DWORD style, DWORD extendedStyle, CWnd* owner);
    void DestroyWindow();

    /// Null without a window.
    HWND Handle() const { return m_window; }
    HWND GetParent() const;
    HWND GetDlgItem(int id) const;
    int GetDlgCtrlID() const;
    DWORD GetStyle() const;

    std::string GetText() const;
    void SetText(const std::string& text);
    void SetFont(HFONT font, bool redraw = true);

    LRESULT Send(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;
    void Post(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;
    LRESULT SendToParent(UINT message, WPARAM wParam, LPARAM lParam) const;
    void PostToParent(UINT message, WPARAM wParam, LPARAM lParam) const;

    CRect GetClientRect() const;
    /// In screen coordinates.
    CRect GetWindowRect() const;
    CPoint ClientToScreen(CPoint point) const;
    CPoint ScreenToClient(CPoint point) const;
    void MoveWindow(const CRect& place, bool repaint = true);

    void ShowWindow(int command);
    bool IsWindowVisible() const;
    void EnableWindow(bool enable);
    bool IsWindowEnabled() const;

    void Invalidate(bool erase = true);
    void InvalidateRect(const CRect& rect, bool erase = true);
    void UpdateWindow();
    /// Invalidates, erases and paints at once.
    void RedrawWindow();

    void SetFocus();
    bool HasFocus() const;
    void SetCapture();
    bool HasCapture() const;

    void SetTimer(UINT_PTR id, UINT milliseconds);
    void KillTimer(UINT_PTR id);

protected:
    /// Creates a child window of one of the system's classes.
    bool CreateChild(const char* windowClass, const char* text, DWORD style, const CRect& place, CWnd* parent, UINT id);

    /// Takes over the messages of a window that exists; false for no window.
    bool SubclassWindow(HWND window);

    /// Answers a message. An override passes what it does not handle to its base. This one routes commands, and the
    /// drawing of a menu that is being tracked, and leaves the rest to `Default`.
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);

    /// The processing of the window's class.
    LRESULT Default(UINT message, WPARAM wParam, LPARAM lParam);

    /// Answers `WM_COMMAND`; true when it was handled. This one passes notification code 0, and no other, to
    /// `OnClicked`: a skinned button sends three codes for one click.
    virtual bool OnCommand(WPARAM wParam, LPARAM lParam);
    /// A button was clicked or a menu item chosen; true when it was handled.
    virtual bool OnClicked(UINT /*id*/) { return false; }

    /// Sees a queued message of the window or a descendant before it is dispatched; true consumes it.
    virtual bool PreTranslateMessage(MSG* /*message*/) { return false; }

    /// The window is gone. The object may delete itself here.
    virtual void PostNcDestroy() {}

private:
    /// A window's edges and size must fit 16 bits; one that is larger may never finish painting.
    static constexpr LONG kFurthestEdge = 16000;

    static LRESULT CALLBACK Dispatch(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    HWND Unsubclass();

    HWND m_window = nullptr;
    WNDPROC m_classProc = nullptr; ///< Null for a stand-in.
};

class CStatic : public CWnd
{
public:
    bool Create(const char* text, DWORD style, const CRect& rect, CWnd* parent, UINT id)
    {
        return CreateChild("STATIC", text, style, rect, parent, id);
    }
};

class CEdit : public CWnd
{
public:
    bool Create(DWORD style, const CRect& rect, CWnd* parent, UINT id)
    {
        return CreateChild("EDIT", "", style, rect, parent, id);
    }
};

/// The handle of a window object that may be missing.
inline HWND SafeHandle(const CWnd* window)
{
    return window ? window->Handle() : nullptr;
}

/// The whole text of any window; empty for none.
std::string GetWindowString(HWND window);
