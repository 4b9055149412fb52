#pragma once
// Asks for the cache line holding an address ahead of reading it (a hint: nothing changes).
inline void prefetchMemory(const void* address) {
#if defined(__GNUC__)
    __builtin_prefetch(address);
#else
    (void)address;
#endif
}
