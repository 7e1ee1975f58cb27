#include "Platform/Menu.h"

#include <utility>

namespace
{
/// `WM_MEASUREITEM` does not say which menu it is about.
thread_local CMenu* g_trackedMenu = nullptr;
} // namespace

bool CMenu::CreatePopupMenu()
{
    DestroyMenu();
    m_menu = ::CreatePopupMenu();
    return m_menu;
}

void CMenu::DestroyMenu()
{
    if (m_menu)
        ::DestroyMenu(std::exchange(m_menu, nullptr));
}

UINT CMenu::TrackPopupMenu(UINT flags, CPoint position, CWnd* owner)
{
    CMenu* outer = std::exchange(g_trackedMenu, this);
    const UINT result = ::TrackPopupMenu(m_menu, flags, position.x, position.y, 0, SafeHandle(owner), nullptr);
    g_trackedMenu = outer;
    return result;
}

bool CMenu::HandleOwnerDraw(UINT message, LPARAM lParam)
{
    if (message == WM_MEASUREITEM && g_trackedMenu)
    {
        auto* item = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
        if (item->CtlType == ODT_MENU)
            g_trackedMenu->MeasureItem(item);
        return item->CtlType == ODT_MENU;
    }
    if (message == WM_DRAWITEM && g_trackedMenu)
    {
        auto* item = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
        if (item->CtlType == ODT_MENU)
            g_trackedMenu->DrawItem(item);
        return item->CtlType == ODT_MENU;
    }
    return false;
}
