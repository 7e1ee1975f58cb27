/// The module's language layer and resources in a library of their own: the language is chosen once for each load, and
/// no export of the module hands a text out.

#include "DspDllSpecials/Language.h"
#include "Platform/Module.h"

extern "C" __declspec(dllexport) void ReadText(HMODULE self, IAudioEffectHost* host, int id, std::string* text)
{
    SetModuleInstance(self);
    LoadLanguageDll(host);
    *text = GetLocalizedString(id, "default");
}
