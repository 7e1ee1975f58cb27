/*
 * Looks a function up in the object's table and calls it with the object as the first word, by
 * hand in 32-bit builds and through a function type of 16 integers elsewhere.
 */
#include "Support/Windows/RawCall.h"

#include <utility>

TRawResult CallSlot(void* object, int slot, std::vector<uintptr_t> words)
{
    void* function = (*static_cast<void***>(object))[slot];
    words.insert(words.begin(), reinterpret_cast<uintptr_t>(object));

#ifdef __i386__
    auto value = reinterpret_cast<uintptr_t>(function);
    int counter = static_cast<int>(words.size());
    // ecx counts down, so the last word is pushed first. edi keeps the old stack pointer: if the
    // callee pops two of three words, 4 bytes are left.
    asm volatile("mov %%esp, %%edi\n"
                 "1: pushl -4(%%esi,%%ecx,4)\n"
                 "loop 1b\n"
                 "call *%%eax\n"
                 "mov %%edi, %%ecx\n"
                 "sub %%esp, %%ecx\n"
                 "mov %%edi, %%esp\n"
                 "emms" // Drops a floating-point result.
                 : "+a"(value), "+c"(counter)
                 : "S"(words.data())
                 : "edx", "edi", "memory", "cc", "xmm0", "xmm1", "xmm2", "xmm3", "xmm4", "xmm5", "xmm6", "xmm7");
    return {value, counter};
#else
    constexpr size_t kWordCount = 16;
    // Fills up with zeros, which a callee with fewer parameters never reads.
    words.resize(kWordCount);
    const auto call = [&]<size_t... kIndex>(std::index_sequence<kIndex...>)
    {
        return reinterpret_cast<uintptr_t (*)(decltype(uintptr_t{kIndex})...)>(function)(words[kIndex]...);
    };
    return {call(std::make_index_sequence<kWordCount>()), 0};
#endif
}
