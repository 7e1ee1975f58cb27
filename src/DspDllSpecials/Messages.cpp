#include "DspDllSpecials/Messages.h"

#include "Base/DebugLog.h"

#include <windows.h>

int ShowMessage(const char* text, unsigned flags)
{
    return MessageBoxA(nullptr, text, "", flags);
}

int LogAndShowMessage(const char* text, unsigned flags)
{
    DebugLogString(text);
    return ShowMessage(text, flags);
}
