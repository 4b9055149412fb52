#pragma once
// Asks for the cache line holding an address ahead of reading it (a hint: nothing changes).
//
// On x86-64 the instruction is written out: GCC 12 drops __builtin_prefetch from member functions
// that check their table first and then ask for a slot of it, once they are inlined, which left
// the hints of the loaders' look-up tables out of the program.
inline void prefetchMemory(const void* address) {
#if defined(__GNUC__) && defined(__x86_64__)
    asm volatile("prefetcht0 (%0)" : : "r"(address));
#elif defined(__GNUC__)
    __builtin_prefetch(address);
#else
    (void)address;
#endif
}
