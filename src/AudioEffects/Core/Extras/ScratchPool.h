#pragma once

#include <cstdint>

/// A block of working memory; null for no bytes and on failure.
void* AllocBlock(int bytes, bool zero);
void FreeBlock(void* block, int bytes);

/// Writes the addresses of 1 to 31 blocks of at least `bytes` bytes to `out`. They are those of the row
/// `threadSlot + rowOffset`, which only that thread may use, and are kept for its next call. False on failure.
bool GetScratchBuffers(uint8_t** out, int bytes, int threadSlot, int rowOffset, int count, bool zero);

/// Frees every block of the pool and answers how many bytes that were. No thread may be using it.
int64_t FreeScratchPool();
