/*
 * Rereads the heap up to 200 times, 10 ms apart, until the growth is gone.
 */
#include "Support/Windows/HeapUse.h"

#include <windows.h>

int64_t HeapGrowthSince(int64_t before)
{
    for (int wait = 0; wait < 200 && HeapBytesInUse() > before; ++wait)
        Sleep(10);
    return HeapBytesInUse() - before;
}
