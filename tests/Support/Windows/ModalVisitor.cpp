/*
 * A thread timer keeps ticking inside the modal loop of a dialog or menu, where the test itself is
 * blocked. The first tick that finds such a window hands it to the visitor; later ones count while
 * any is open and at last cancel it. The callback finds its object through g_current, so only one
 * may live at a time.
 */
#include "Support/Windows/ModalVisitor.h"

#include <gtest/gtest.h>

#include <utility>

namespace
{
constexpr UINT kTickMs = 20;
// Only ticks that find a window count: about 500 * 20 ms = 10 s.
constexpr int kPatienceTicks = 500;

// The atoms of the system's window classes.
constexpr ULONG_PTR kMenuClass = 32768;
constexpr ULONG_PTR kDialogClass = 32770;

BOOL CALLBACK KeepIfModal(HWND window, LPARAM found)
{
    const ULONG_PTR windowClass = GetClassLongPtrA(window, GCW_ATOM);
    if (!IsWindowVisible(window) || (windowClass != kMenuClass && windowClass != kDialogClass))
        return TRUE;

    *reinterpret_cast<HWND*>(found) = window;
    return FALSE;
}
} // namespace

CModalVisitor::CModalVisitor(std::function<void(HWND)> visit)
    : m_visit(std::move(visit)), m_timer(SetTimer(nullptr, 0, kTickMs, Tick))
{
    g_current = this;
}

CModalVisitor::~CModalVisitor()
{
    KillTimer(nullptr, m_timer);
    g_current = nullptr;
    EXPECT_FALSE(m_visit) << "no dialog or menu came up";
}

void CALLBACK CModalVisitor::Tick(HWND, UINT, UINT_PTR, DWORD)
{
    HWND window = nullptr;
    EnumThreadWindows(GetCurrentThreadId(), KeepIfModal, reinterpret_cast<LPARAM>(&window));
    CModalVisitor* self = g_current;
    // A visit may pump messages itself, and ticks that arrive meanwhile must not count against it.
    if (!window || !self || self->m_visiting)
        return;

    // Emptied before the call, so the visit runs once; the destructor takes a visitor still in
    // place as a sign that nothing came up.
    if (const auto visit = std::exchange(self->m_visit, nullptr))
    {
        self->m_visiting = true;
        visit(window);
        self->m_visiting = false;
    }
    else if (++self->m_ticksSinceVisit > kPatienceTicks)
    {
        ADD_FAILURE() << "a dialog or a menu stayed open";
        EndMenu();
        PostMessageA(window, WM_COMMAND, IDCANCEL, 0);
    }
}

void ClickDlgButton(HWND dialog, int id)
{
    SendDlgItemMessageA(dialog, id, BM_CLICK, 0, 0);
}

void PressKey(HWND window, WPARAM key)
{
    PostMessageA(window, WM_KEYDOWN, key, 1);
    PostMessageA(window, WM_KEYUP, key, 0xC0000001);
}
