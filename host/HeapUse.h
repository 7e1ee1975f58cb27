#pragma once

#include <cstdint>

namespace host
{
/// The bytes in use on the C runtime's heap, which a program shares with the module it loads.
int64_t HeapBytesInUse();
} // namespace host
