/*
 * Ties process-wide state to the module's lifetime: loading stores the instance and installs the
 * background deleter, unloading frees the caches and clears both, the instance last.
 */
#include "Dsp/DLL/Application.h"

#include "AudioEffects/Storage/PresetCatalogue.h"
#include "Effects/BackgroundDeletion.h"
#include "Platform/Module.h"
#include "TempoPitch/Signal/SharedFft.h"

void CDllWinMain::InitInstance(HINSTANCE instance)
{
    SetModuleInstance(instance);
    SetBackgroundDeleter(DeleteInBackground);
}

void CDllWinMain::ExitInstance()
{
    DeletePresetCatalogue();
    SetBackgroundDeleter(nullptr);
    ReleaseSharedFft(/*force*/ true);
    SetModuleInstance(nullptr);
}
