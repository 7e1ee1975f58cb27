#include "Editor/DialogItems.h"

HWND FindDlgItem(const CWnd* dialog, int id)
{
    return dialog ? dialog->GetDlgItem(id) : nullptr;
}

void EnableDlgItem(CWnd* dialog, int id, bool enable)
{
    if (const HWND control = FindDlgItem(dialog, id))
        EnableWindow(control, enable);
}

void ShowDlgItem(CWnd* dialog, int id, bool show)
{
    if (const HWND control = FindDlgItem(dialog, id))
        ShowWindow(control, show ? SW_SHOW : SW_HIDE);
}

bool SetDlgItemTextChecked(CWnd* dialog, int id, const char* text)
{
    return SetWindowTextA(FindDlgItem(dialog, id), text);
}
