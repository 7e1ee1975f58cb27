/*
 * Loads the module and looks up its exports; construction either gets both or throws.
 */
#include "host/Module.h"

#include <windows.h>

#include <stdexcept>

namespace host
{
namespace
{
template <typename TFunction>
TFunction* Export(HMODULE module, const char* name)
{
    return module ? reinterpret_cast<TFunction*>(reinterpret_cast<void*>(GetProcAddress(module, name))) : nullptr;
}
} // namespace

std::string ProgramFolder()
{
    char buffer[MAX_PATH];
    const std::string path(buffer, GetModuleFileNameA(nullptr, buffer, sizeof buffer));
    return path.substr(0, path.rfind('\\') + 1);
}

CModule::CModule(const std::string& path)
    : handle(LoadLibraryA(path.c_str())), DspDllMain(Export<TDspDllMain>(handle, "DspDllMain")),
      FilterDspDllMsg(Export<TFilterDspDllMsg>(handle, "FilterDspDllMsg"))
{
    if (DspDllMain && FilterDspDllMsg)
        return;

    // The destructor does not run after a throwing constructor, so the module is released here.
    FreeLibrary(handle);
    throw std::runtime_error("cannot load the effect module " + path);
}

CModule::~CModule()
{
    FreeLibrary(handle);
}
} // namespace host
