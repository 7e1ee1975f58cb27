#include "Platform/Module.h"

#include <atomic>

/// The linker's name for the start of the image that this code is part of.
extern "C" IMAGE_DOS_HEADER __ImageBase;

namespace
{
constexpr int kLongestResourceString = 4096;

std::atomic<HINSTANCE> g_instance;
std::atomic<HINSTANCE> g_resources;
} // namespace

HINSTANCE GetModuleInstance()
{
    return g_instance;
}

void SetModuleInstance(HINSTANCE instance)
{
    g_instance = instance;
}

HINSTANCE GetResourceHandle()
{
    const HINSTANCE resources = g_resources;
    return resources ? resources : GetModuleInstance();
}

void SetResourceHandle(HINSTANCE resources)
{
    g_resources = resources;
}

HINSTANCE FindResourceHandle(const char* name, const char* type)
{
    return FindResourceA(GetResourceHandle(), name, type) ? GetResourceHandle() : GetModuleInstance();
}

std::string LoadResourceString(int id)
{
    char text[kLongestResourceString + 1];
    return {text, static_cast<size_t>(LoadStringA(GetResourceHandle(), id, text, sizeof text))};
}

bool IsInsideModule(const void* address)
{
    const auto base = reinterpret_cast<uintptr_t>(&__ImageBase);
    const auto* headers = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + __ImageBase.e_lfanew);
    return reinterpret_cast<uintptr_t>(address) - base < headers->OptionalHeader.SizeOfImage;
}
