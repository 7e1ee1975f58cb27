#pragma once

#include "Platform/Window.h"

/// Owns a popup menu. While it is tracked, its owner window passes the owner-drawn items back to it.
class CMenu
{
public:
    CMenu() = default;
    CMenu(const CMenu&) = delete;
    CMenu& operator=(const CMenu&) = delete;
    virtual ~CMenu() { DestroyMenu(); }

    /// Replaces the menu by a new, empty one.
    bool CreatePopupMenu();
    void DestroyMenu();

    /// Null without a menu.
    HMENU Handle() const { return m_menu; }

    /// Shows the menu at a point of the screen until it closes. Flags and answer are those of Windows' function.
    UINT TrackPopupMenu(UINT flags, CPoint position, CWnd* owner);

    /// Answers a window message that measures or draws an item of the tracked menu; false for any other message.
    static bool HandleOwnerDraw(UINT message, LPARAM lParam);

    virtual void MeasureItem(MEASUREITEMSTRUCT* /*item*/) {}
    virtual void DrawItem(DRAWITEMSTRUCT* /*item*/) {}

private:
    HMENU m_menu = nullptr;
};
