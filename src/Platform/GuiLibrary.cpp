#include "Platform/GuiLibrary.h"

#include <windows.h>

#include <commctrl.h>

bool InitGuiLibrary()
{
    const INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_STANDARD_CLASSES};
    return InitCommonControlsEx(&controls);
}
