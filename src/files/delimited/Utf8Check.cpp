// The UTF-8 validity check, with an AVX2 or plain skip over runs of ASCII bytes.
#include "files/delimited/Utf8Check.h"

#include "files/delimited/CpuFeatures.h"

#ifdef __SSE2__
#include <emmintrin.h>
#endif
#ifdef TABVANE_X86_SIMD
#include <immintrin.h>
#endif

namespace {
#ifdef TABVANE_X86_SIMD
TABVANE_TARGET_AVX2 size_t skipAsciiAvx2(const unsigned char* bytes, size_t i, size_t length) {
    for (; i + 64 <= length; i += 64) {
        const __m256i low = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes + i));
        const __m256i high = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes + i + 32));
        if (_mm256_movemask_epi8(_mm256_or_si256(low, high)) != 0) break;
    }
    return i;
}
#endif

// Bytes below 0x80 from `i` on, many at a time where the processor allows.
size_t skipAscii(const unsigned char* bytes, size_t i, size_t length) {
#ifdef TABVANE_X86_SIMD
    if (cpuHasAvx2()) i = skipAsciiAvx2(bytes, i, length);
#endif
#ifdef __SSE2__
    while (i + 16 <= length &&
           _mm_movemask_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i))) == 0)
        i += 16;
#endif
    while (i < length && bytes[i] < 0x80) ++i;
    return i;
}
}  // namespace

void Utf8Check::feed(const unsigned char* bytes, size_t length) {
    size_t i = 0;
    while (!mInvalid && i < length) {
        if (mPending != 0) {
            const unsigned char c = bytes[i++];
            if (c < mLow || c > mHigh) {
                mInvalid = true;
                return;
            }
            mLow = 0x80;
            mHigh = 0xBF;
            --mPending;
            continue;
        }
        i = skipAscii(bytes, i, length);
        if (i == length) return;
        const unsigned char lead = bytes[i++];
        mSawHighByte = true;
        // The lead byte tells how many continuation bytes follow and, for the first of them, the
        // range that keeps the form shortest and the code point in range.
        if (lead >= 0xC2 && lead <= 0xDF) {
            mPending = 1;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            mPending = 2;
            if (lead == 0xE0) mLow = 0xA0;
            if (lead == 0xED) mHigh = 0x9F;  // no surrogates
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            mPending = 3;
            if (lead == 0xF0) mLow = 0x90;
            if (lead == 0xF4) mHigh = 0x8F;
        } else {
            mInvalid = true;
        }
    }
}
