#pragma once

#include <windows.h>

#include <functional>

/// While it lives, it plays the user in the next dialog or popup menu that this thread opens. Whatever is still open
/// a while after the visit is cancelled and fails the test, so that no test hangs.
class CModalVisitor
{
public:
    explicit CModalVisitor(std::function<void(HWND)> visit);
    CModalVisitor(const CModalVisitor&) = delete;
    CModalVisitor& operator=(const CModalVisitor&) = delete;
    /// Fails the test when nothing came up.
    ~CModalVisitor();

private:
    static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD);

    static inline CModalVisitor* g_current = nullptr;
    std::function<void(HWND)> m_visit;
    UINT_PTR m_timer;
    bool m_visiting = false;
    int m_ticksSinceVisit = 0;
};

/// Clicks one of a dialog's buttons.
void ClickDlgButton(HWND dialog, int id);

/// Queues a press and a release of a key.
void PressKey(HWND window, WPARAM key);
