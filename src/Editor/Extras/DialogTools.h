#pragma once

/// More helpers for dialogs. Each does nothing, and answers zero, for a missing dialog or control.

#include "Editor/DialogItems.h"

#include <optional>
#include <vector>

bool GetDlgItemTextBuffer(const CWnd* dialog, int id, char* buffer, int size);
std::string GetDlgItemTextString(const CWnd* dialog, int id);

/// Where the control is, in the dialog's client coordinates.
std::optional<CRect> GetDlgItemRectInParent(const CWnd* dialog, int id);
CRect GetDlgItemClientRect(const CWnd* dialog, int id);
CPoint GetDlgItemClientPos(const CWnd* dialog, int id);

void MoveDlgItemBy(CWnd* dialog, int id, CPoint shift, CSize growth = {});

/// Makes a combo box's list wide enough for its longest entry.
void AdjustComboDropWidth(HWND combo);
std::string GetComboItemText(HWND combo, int index);

/// The primary display.
CRect GetScreenRect();

// An inverted scroll bar has its largest value at the top.

void SetInvertedScrollRange(HWND bar, int maximum, int value);
void SetInvertedScrollPos(HWND bar, int maximum, int value);
/// Answers one of the bar's `SB_` requests with the new value.
int HandleInvertedScroll(UINT code, int thumbPosition, HWND bar, int maximum, int value, int page);

/// Deletes what the elements point to, and empties the array.
template <typename TItem>
void DeletePtrArrayItems(std::vector<TItem*>& items)
{
    for (TItem* item : items)
        delete item;
    items.clear();
}

/// The same for pointers that are kept as numbers, as a list's item data is.
template <typename TItem>
void DeleteDWordArrayItems(std::vector<DWORD_PTR>& items)
{
    for (const DWORD_PTR item : items)
        delete reinterpret_cast<TItem*>(item);
    items.clear();
}
