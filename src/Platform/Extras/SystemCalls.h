#pragma once

/// Small forgiving wrappers over Windows and the C runtime.

#include <windows.h>

/// The size of a block of `MyAlloc`; 0 when asking for it faults.
size_t MyGetMemSize(void* block);

// Both accept null.
void InitCriticalSectionSafe(CRITICAL_SECTION* section);
void DeleteCriticalSectionSafe(CRITICAL_SECTION* section);

void EnterCriticalSectionWrap(CRITICAL_SECTION& section);
void LeaveCriticalSectionWrap(CRITICAL_SECTION& section);

bool SetFileAttributesChecked(const char* path, DWORD attributes);

/// `attributes` may be null; it receives 0 on failure.
bool GetFileAttributesChecked(const char* path, DWORD* attributes);

/// Whether the window is one in which text is typed.
bool IsEditWindow(HWND window);

bool IsLetterKey(int code);

/// A digit of the main keys or of the number pad.
bool IsDigitKey(int code);

/// A digit, a sign or a separator.
bool IsNumberEntryKey(int code);
