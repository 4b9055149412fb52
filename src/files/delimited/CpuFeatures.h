#pragma once
// Whether the byte scans may use the AVX2 and POPCNT instructions: where the processor runs them
// (asked once) and unless a test turned them off to try the SSE2 way, which every x86-64
// processor has.

#if defined(__x86_64__) && defined(__GNUC__)
#define TABVANE_X86_SIMD 1
#define TABVANE_TARGET_AVX2 __attribute__((target("avx2,popcnt")))
#endif

#include <atomic>

inline std::atomic<bool>& avx2Allowed() {
    static std::atomic<bool> allowed{true};
    return allowed;
}

inline bool cpuHasAvx2() {
#ifdef TABVANE_X86_SIMD
    static const bool has = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("popcnt");
    return has && avx2Allowed().load(std::memory_order_relaxed);
#else
    return false;
#endif
}
