#pragma once

#include <cstdint>
#include <vector>

struct TRawResult
{
    uintptr_t value; ///< What came back in the integer register; of a `bool`, only the low byte counts.
    int bytesLeft;   ///< Of the arguments, after the callee has popped its share: 0 for a sound slot.
};

/// Calls a slot by its number as a host of another compiler does, with the object and the words on the stack. Only the
/// 32-bit build has callees that pop; the others take at most 15 words and always report a balanced stack.
TRawResult CallSlot(void* object, int slot, std::vector<uintptr_t> words);
