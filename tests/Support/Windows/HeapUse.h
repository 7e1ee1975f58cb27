#pragma once

#include "host/HeapUse.h"

using host::HeapBytesInUse;

/// By how much the heap has grown since `before`, once engines released in the background have had time to go.
int64_t HeapGrowthSince(int64_t before);
