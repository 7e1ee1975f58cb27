#include "Dsp/DLL/Application.h"

#include "Effects/BackgroundDeletion.h"
#include "Platform/Module.h"

void CDllWinMain::InitInstance(HINSTANCE instance)
{
    SetModuleInstance(instance);
    SetBackgroundDeleter(DeleteInBackground);
}

void CDllWinMain::ExitInstance()
{
    SetBackgroundDeleter(nullptr);
    SetModuleInstance(nullptr);
}
