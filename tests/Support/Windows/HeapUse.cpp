#include "Support/Windows/HeapUse.h"

#include <windows.h>

int64_t HeapBytesInUse()
{
    using TGetHeap = HANDLE __cdecl();
    const FARPROC getHeap = GetProcAddress(GetModuleHandleA("msvcrt.dll"), "_get_heap_handle");
    const HANDLE heap = reinterpret_cast<TGetHeap*>(reinterpret_cast<void*>(getHeap))();

    int64_t bytes = 0;
    HeapLock(heap);
    for (PROCESS_HEAP_ENTRY entry{}; HeapWalk(heap, &entry);)
        if (entry.wFlags & PROCESS_HEAP_ENTRY_BUSY)
            bytes += entry.cbData;
    HeapUnlock(heap);
    return bytes;
}

int64_t HeapGrowthSince(int64_t before)
{
    for (int wait = 0; wait < 200 && HeapBytesInUse() > before; ++wait)
        Sleep(10);
    return HeapBytesInUse() - before;
}
