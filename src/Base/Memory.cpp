/*
 * Wraps the C runtime's heap and memory functions. Zeroing or copying 0 bytes touches nothing, so
 * the pointers may be null then, which `memset` and `memmove` do not allow.
 */
#include "Base/Memory.h"

#include <cstdlib>
#include <cstring>

void* MyAlloc(int size, MemoryKind kind)
{
    if (size < 1)
        return nullptr;

    const bool zeroFilled = kind == MemoryKind::Zeroed || kind == MemoryKind::ZeroedSamples;
    return zeroFilled ? std::calloc(size, 1) : std::malloc(size);
}

void MyFree(void* block)
{
    std::free(block);
}

void MyMemZero(void* block, size_t bytes)
{
    if (bytes > 0)
        std::memset(block, 0, bytes);
}

void MyMemCopy(void* destination, const void* source, size_t bytes)
{
    if (bytes > 0)
        std::memmove(destination, source, bytes);
}
