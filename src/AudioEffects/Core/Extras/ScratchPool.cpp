/*
 * Keeps a fixed table of reusable buffers, one row for each thread slot, beside plain allocation
 * helpers. A request picks a row and enlarges the blocks that are too small; they stay allocated
 * until FreeScratchPool.
 */
#include "AudioEffects/Core/Extras/ScratchPool.h"

#include "Base/Buffer.h"

#include <TempoPitch/IAudioEffectHost.h>

namespace
{
constexpr int kRowLength = 32;

CBuffer<uint8_t> g_pool[kThreadSlotCount][kRowLength];

bool IsRow(int64_t row)
{
    return row >= 0 && row < kThreadSlotCount;
}
} // namespace

void* AllocBlock(int bytes, bool zero)
{
    return MyAlloc(bytes, zero ? MemoryKind::Zeroed : MemoryKind::Data);
}

void FreeBlock(void* block, int bytes)
{
    if (bytes != 0)
        MyFree(block);
}

bool GetScratchBuffers(uint8_t** out, int bytes, int threadSlot, int rowOffset, int count, bool zero)
{
    // The sum is taken in 64 bits, so that a large offset cannot wrap round into a valid row.
    if (!IsRow(threadSlot) || !IsRow(int64_t{threadSlot} + rowOffset) || count < 1 || count >= kRowLength)
        return false;

    for (CBuffer<uint8_t>& block : std::span(g_pool[threadSlot + rowOffset], count))
    {
        // A block that is large enough is reused, with its old content unless `zero` is set.
        if ((block.empty() || block.Count() < bytes) && !block.Allocate(bytes, MemoryKind::Data))
            return false;
        if (zero)
            block.Zero();
        *out++ = block.data();
    }
    return true;
}

int64_t FreeScratchPool()
{
    int64_t total = 0;
    for (auto& row : g_pool)
    {
        for (CBuffer<uint8_t>& block : row)
        {
            total += block.Count();
            block.Release();
        }
    }
    return total;
}
