#pragma once

/// Small helpers for a dialog's controls. Each does nothing, and answers zero, for a missing dialog or control.

#include "Platform/Window.h"

/// Null without the dialog or the control.
HWND FindDlgItem(const CWnd* dialog, int id);

void EnableDlgItem(CWnd* dialog, int id, bool enable);
void ShowDlgItem(CWnd* dialog, int id, bool show);
bool SetDlgItemTextChecked(CWnd* dialog, int id, const char* text);
