#pragma once

#include <windows.h>

#include <memory>
#include <string>
#include <type_traits>

/// The module's own instance; null before the application object starts and after it exits.
HINSTANCE GetModuleInstance();
void SetModuleInstance(HINSTANCE instance);

/// Where resources are looked up first: a language library once one is loaded, else the module itself.
HINSTANCE GetResourceHandle();
void SetResourceHandle(HINSTANCE resources);

/// The resource handle when it has that resource, else the module itself.
HINSTANCE FindResourceHandle(const char* name, const char* type);

/// A text of the resource handle's string table; empty when it has none.
std::string LoadResourceString(int id);

/// Whether the address lies inside this module's image.
bool IsInsideModule(const void* address);

struct TLibraryFreer
{
    void operator()(HMODULE library) const { FreeLibrary(library); }
};
using CLibrary = std::unique_ptr<std::remove_pointer_t<HMODULE>, TLibraryFreer>;

/// An export of a library as a function of that type, or null.
template <typename TFunction>
TFunction* FindExport(HMODULE library, const char* name)
{
    return reinterpret_cast<TFunction*>(reinterpret_cast<void*>(GetProcAddress(library, name)));
}
