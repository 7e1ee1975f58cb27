#include "Editor/Extras/DialogTools.h"

#include "Platform/Gdi.h"

#include <algorithm>

bool GetDlgItemTextBuffer(const CWnd* dialog, int id, char* buffer, int size)
{
    const HWND control = FindDlgItem(dialog, id);
    if (control)
        GetWindowTextA(control, buffer, size);
    return control;
}

std::string GetDlgItemTextString(const CWnd* dialog, int id)
{
    return GetWindowString(FindDlgItem(dialog, id));
}

std::optional<CRect> GetDlgItemRectInParent(const CWnd* dialog, int id)
{
    CRect rect;
    if (!GetWindowRect(FindDlgItem(dialog, id), &rect))
        return std::nullopt;
    return rect - dialog->ClientToScreen({});
}

CRect GetDlgItemClientRect(const CWnd* dialog, int id)
{
    return GetDlgItemRectInParent(dialog, id).value_or(CRect());
}

CPoint GetDlgItemClientPos(const CWnd* dialog, int id)
{
    return GetDlgItemClientRect(dialog, id).TopLeft();
}

void MoveDlgItemBy(CWnd* dialog, int id, CPoint shift, CSize growth)
{
    if (const auto rect = GetDlgItemRectInParent(dialog, id))
        MoveWindow(dialog->GetDlgItem(id), rect->left + shift.x, rect->top + shift.y, rect->Width() + growth.cx,
                   rect->Height() + growth.cy, TRUE);
}

void AdjustComboDropWidth(HWND combo)
{
    if (!combo)
        return;

    const CClientDC dc(combo);
    const CSelection font(dc, GetStockObject(ANSI_VAR_FONT));
    LONG widest = 0;
    for (int index = 0; index < SendMessageA(combo, CB_GETCOUNT, 0, 0); ++index)
        widest = std::max(widest, MeasureText(dc, GetComboItemText(combo, index)).cx);
    SendMessageA(combo, CB_SETDROPPEDWIDTH, widest + 2 * GetSystemMetrics(SM_CXEDGE) + GetSystemMetrics(SM_CXVSCROLL),
                 0);
}

std::string GetComboItemText(HWND combo, int index)
{
    std::string text(std::max<LRESULT>(SendMessageA(combo, CB_GETLBTEXTLEN, index, 0), 0), '\0');
    if (!text.empty())
        SendMessageA(combo, CB_GETLBTEXT, index, reinterpret_cast<LPARAM>(text.data()));
    return text.c_str();
}

CRect GetScreenRect()
{
    return {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
}

void SetInvertedScrollRange(HWND bar, int maximum, int value)
{
    SetScrollRange(bar, SB_CTL, 0, maximum, FALSE);
    SetInvertedScrollPos(bar, maximum, value);
}

void SetInvertedScrollPos(HWND bar, int maximum, int value)
{
    SetScrollPos(bar, SB_CTL, maximum - value, TRUE);
}

int HandleInvertedScroll(UINT code, int thumbPosition, HWND bar, int maximum, int value, int page)
{
    if (!bar)
        return 0;

    switch (code)
    {
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK:
        value = maximum - thumbPosition;
        break;
    case SB_LINEUP:
        value += value < maximum ? 1 : 0;
        break;
    case SB_LINEDOWN:
        value -= value > 0 ? 1 : 0;
        break;
    case SB_PAGEUP:
        value += value <= maximum - page ? page : 0;
        break;
    case SB_PAGEDOWN:
        value -= value >= page ? page : 0;
        break;
    case SB_TOP:
        value = maximum;
        break;
    case SB_BOTTOM:
        value = 0;
        break;
    default:
        return value;
    }
    SetInvertedScrollPos(bar, maximum, value);
    return value;
}
