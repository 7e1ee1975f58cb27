#include "Dsp/DLL/Application.h"

#include "Effects/BackgroundDeletion.h"
#include "AudioEffects/Storage/PresetCatalogue.h"
#include "Platform/Module.h"

void CDllWinMain::InitInstance(HINSTANCE instance)
{
    SetModuleInstance(instance);
    SetBackgroundDeleter(DeleteInBackground);
}

void CDllWinMain::ExitInstance()
{
    DeletePresetCatalogue();
    SetBackgroundDeleter(nullptr);
    SetModuleInstance(nullptr);
}
