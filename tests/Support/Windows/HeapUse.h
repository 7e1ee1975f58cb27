#pragma once

#include <cstdint>

/// The bytes in use on the C runtime's heap, which a test program shares with the module it loads.
int64_t HeapBytesInUse();

/// By how much that has grown since it was `before`, once engines released in the background have had time to go.
int64_t HeapGrowthSince(int64_t before);
