#pragma once

#include <cstddef>

/// What a working block is for. The tag is not stored; it only decides whether the block comes zero-filled.
enum class MemoryKind
{
    Scratch = 21,
    Zeroed = 22,
    Samples = 34,
    ZeroedSamples = 35,
    Data = 37,
    Analysis = 38,
};

/// A block of the C runtime's heap; null when `size` is below 1 or the heap is exhausted.
void* MyAlloc(int size, MemoryKind kind);

/// Gives a block of `MyAlloc` back. Null is allowed.
void MyFree(void* block);

void MyMemZero(void* block, size_t bytes);

/// Copies `bytes` bytes. The ranges may overlap.
void MyMemCopy(void* destination, const void* source, size_t bytes);
