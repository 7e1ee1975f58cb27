#include "Platform/Extras/SystemCalls.h"

#include "Base/DebugLog.h"
#include "Base/Text.h"
#include "Platform/FaultGuard.h"

#include <malloc.h>

#include <algorithm>
#include <array>

size_t MyGetMemSize(void* block)
{
    size_t size = 0;
    if (!RunGuarded([&] { size = _msize(block); }))
        DebugLogFormat("Crash in MyGetMemSize");
    return size;
}

void InitCriticalSectionSafe(CRITICAL_SECTION* section)
{
    if (section)
        InitializeCriticalSection(section);
}

void DeleteCriticalSectionSafe(CRITICAL_SECTION* section)
{
    if (section)
        DeleteCriticalSection(section);
}

void EnterCriticalSectionWrap(CRITICAL_SECTION& section)
{
    EnterCriticalSection(&section);
}

void LeaveCriticalSectionWrap(CRITICAL_SECTION& section)
{
    LeaveCriticalSection(&section);
}

bool SetFileAttributesChecked(const char* path, DWORD attributes)
{
    return SetFileAttributesA(path, attributes);
}

bool GetFileAttributesChecked(const char* path, DWORD* attributes)
{
    const DWORD found = GetFileAttributesA(path);
    const bool exists = found != INVALID_FILE_ATTRIBUTES;
    if (attributes)
        *attributes = exists ? found : 0;
    return exists;
}

bool IsEditWindow(HWND window)
{
    char name[64] = "";
    GetClassNameA(window, name, sizeof name);
    return EqualsNoCase(name, "Edit") || EqualsNoCase(name, "RichEdit") || EqualsNoCase(name, "MixerEdit");
}

bool IsLetterKey(int code)
{
    return (code >= 'A' && code <= 'Z') || (code >= 'a' && code <= 'z');
}

bool IsDigitKey(int code)
{
    return (code >= '0' && code <= '9') || (code >= VK_NUMPAD0 && code <= VK_NUMPAD9);
}

bool IsNumberEntryKey(int code)
{
    constexpr std::array<int, 9> kSigns{':', '.', ',', '-', '+', VK_SUBTRACT, VK_ADD, VK_OEM_MINUS, VK_OEM_PLUS};
    return IsDigitKey(code) || std::ranges::find(kSigns, code) != kSigns.end();
}
