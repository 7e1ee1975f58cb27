#include "Dsp/DLL/Application.h"

#include "Platform/Module.h"

void CDllWinMain::InitInstance(HINSTANCE instance)
{
    SetModuleInstance(instance);
}

void CDllWinMain::ExitInstance()
{
    SetModuleInstance(nullptr);
}
