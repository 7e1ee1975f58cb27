#include "Platform/ImportTable.h"

#include "Platform/Module.h"

#include <cstring>
#include <optional>
#include <span>

namespace
{
using TImage = std::span<const char>;

template <typename TRecord>
std::optional<TRecord> ReadRecord(TImage image, size_t offset)
{
    if (offset > image.size() || image.size() - offset < sizeof(TRecord))
        return std::nullopt;

    TRecord record;
    std::memcpy(&record, image.data() + offset, sizeof record);
    return record;
}

/// The readable start of an image that Windows has mapped. The low bits of its handle tell how it was loaded.
TImage MappedImage(HMODULE library)
{
    const auto* base = reinterpret_cast<const char*>(reinterpret_cast<uintptr_t>(library) & ~uintptr_t{3});
    size_t size = 0;
    MEMORY_BASIC_INFORMATION region;
    while (VirtualQuery(base + size, &region, sizeof region) && region.AllocationBase == base &&
           region.State == MEM_COMMIT && !(region.Protect & (PAGE_NOACCESS | PAGE_GUARD)))
        size += region.RegionSize;
    return {base, size};
}
} // namespace

std::vector<std::string> ReadImportedModules(const std::string& path)
{
    const CLibrary library(LoadLibraryExA(path.c_str(), nullptr, LOAD_LIBRARY_AS_IMAGE_RESOURCE));
    const TImage image = library ? MappedImage(library.get()) : TImage();
    const auto stub = ReadRecord<IMAGE_DOS_HEADER>(image, 0);
    const auto headers = stub ? ReadRecord<IMAGE_NT_HEADERS>(image, stub->e_lfanew) : std::nullopt;
    if (!headers || headers->OptionalHeader.Magic != IMAGE_NT_OPTIONAL_HDR_MAGIC)
        return {};

    std::vector<std::string> names;
    size_t offset = headers->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT].VirtualAddress;
    for (; offset != 0; offset += sizeof(IMAGE_IMPORT_DESCRIPTOR))
    {
        const auto entry = ReadRecord<IMAGE_IMPORT_DESCRIPTOR>(image, offset);
        if (!entry || entry->FirstThunk == 0 || entry->Name >= image.size())
            break;

        const TImage name = image.subspan(entry->Name);
        names.emplace_back(name.data(), strnlen(name.data(), name.size()));
    }
    return names;
}
