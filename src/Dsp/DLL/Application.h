#pragma once

#include <windows.h>

/// The application object: what the module sets up when it is loaded, and lets go when it is unloaded.
class CDllWinMain
{
public:
    /// Keeps the module's instance and supplies the lower layers with what they need from the upper ones.
    static void InitInstance(HINSTANCE instance);

    /// Frees the process-wide caches. No effect may be alive.
    static void ExitInstance();
};
