#include "Platform/ToolTip.h"

#include "Platform/Gdi.h"

#include <algorithm>
#include <cstdlib>

namespace
{
constexpr UINT_PTR kWatchTimer = 1;
constexpr UINT kWatchPeriodMs = 250;
constexpr int kCursorSlack = 16;

/// Clear of the cursor's own picture.
constexpr CPoint kOffsetFromPoint(12, 18);
constexpr CRect kMargins(4, 2, 4, 2);
constexpr UINT kTextFormat = DT_NOPREFIX;

CPoint CursorPosition()
{
    CPoint cursor;
    GetCursorPos(&cursor);
    return cursor;
}

CPoint KeepOnScreen(CPoint corner, CSize size)
{
    MONITORINFO monitor{};
    monitor.cbSize = sizeof(monitor);
    if (!GetMonitorInfoA(MonitorFromPoint(corner, MONITOR_DEFAULTTONEAREST), &monitor))
        return corner;

    const RECT& area = monitor.rcWork;
    return CPoint(std::max(area.left, std::min(corner.x, area.right - size.cx)),
                  std::max(area.top, std::min(corner.y, area.bottom - size.cy)));
}
} // namespace

bool CKW_ToolTip::Create(CWnd* owner)
{
    return CreatePopup(0, WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_NOACTIVATE, owner);
}

bool CKW_ToolTip::ShowToolTip(const char* text, const CPoint* point, unsigned flags)
{
    if (!Handle() || !text || !*text)
        return false;

    SetText(text);
    const CSize size = MeasureTip();
    const CPoint anchor = point && !(flags & kAtCursor) ? *point : CursorPosition();
    MoveWindow(CRect(KeepOnScreen(anchor + kOffsetFromPoint, size), size));
    ShowWindow(SW_SHOWNOACTIVATE);
    return true;
}

void CKW_ToolTip::StopToolTip()
{
    ShowWindow(SW_HIDE);
}

void CKW_ToolTip::StartTimer()
{
    m_watchedCursor = CursorPosition();
    SetTimer(kWatchTimer, kWatchPeriodMs);
}

void CKW_ToolTip::StopTimer()
{
    KillTimer(kWatchTimer);
}

void CKW_ToolTip::OnTimer(UINT_PTR id)
{
    const CPoint moved = CursorPosition() - m_watchedCursor;
    if (id == kWatchTimer && std::max(std::abs(moved.x), std::abs(moved.y)) > kCursorSlack)
    {
        StopTimer();
        StopToolTip();
    }
}

LRESULT CKW_ToolTip::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message)
    {
    case WM_PAINT:
        Paint();
        return 0;
    case WM_TIMER:
        OnTimer(wParam);
        return 0;
    case WM_NCHITTEST:
        return HTTRANSPARENT;
    default:
        return CWnd::WindowProc(message, wParam, lParam);
    }
}

CSize CKW_ToolTip::MeasureTip() const
{
    const CClientDC dc(Handle());
    const CSelection font(dc, GetStockObject(DEFAULT_GUI_FONT));
    CRect text;
    DrawTextA(dc, GetText().c_str(), -1, &text, kTextFormat | DT_CALCRECT);
    return CSize(text.Width() + kMargins.left + kMargins.right, text.Height() + kMargins.top + kMargins.bottom);
}

void CKW_ToolTip::Paint()
{
    const CPaintDC dc(Handle());
    const CRect client = GetClientRect();
    FillRect(dc, &client, GetSysColorBrush(COLOR_INFOBK));
    FrameRect(dc, &client, GetSysColorBrush(COLOR_WINDOWFRAME));

    const CSelection font(dc, GetStockObject(DEFAULT_GUI_FONT));
    SetBkMode(dc, TRANSPARENT);
    DrawTextIn(dc, client.Deflated(kMargins), GetText(), GetSysColor(COLOR_INFOTEXT), kTextFormat);
}
