/*
 * Walks the runtime's heap entry by entry and adds up the sizes of the blocks in use.
 */
#include "host/HeapUse.h"

#include <windows.h>

namespace host
{
int64_t HeapBytesInUse()
{
    using TGetHeap = HANDLE __cdecl();
    const FARPROC getHeap = GetProcAddress(GetModuleHandleA("msvcrt.dll"), "_get_heap_handle");
    const HANDLE heap = reinterpret_cast<TGetHeap*>(reinterpret_cast<void*>(getHeap))();

    int64_t bytes = 0;
    // Keeps other threads from changing the heap during the walk, which starts at the beginning
    // because entry is zeroed.
    HeapLock(heap);
    for (PROCESS_HEAP_ENTRY entry{}; HeapWalk(heap, &entry);)
        if (entry.wFlags & PROCESS_HEAP_ENTRY_BUSY)
            bytes += entry.cbData;
    HeapUnlock(heap);
    return bytes;
}
} // namespace host
