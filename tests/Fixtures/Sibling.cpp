/// A sibling module that answers every request with a placeholder, which it has the module under test make.

#include <TempoPitch/Module.h>

#include <windows.h>

extern "C" __declspec(dllexport) IAudioEffect* DspDllMain(TEffectID, TAudioFormat* format, int* major, int* minor,
                                                          uint32_t flags, int* error)
{
    const FARPROC entry = GetProcAddress(GetModuleHandleA("TempoPitch.dll"), "DspDllMain");
    return reinterpret_cast<TDspDllMain*>(reinterpret_cast<void*>(entry))(EffectId::Placeholder, format, major, minor,
                                                                          flags, error);
}
