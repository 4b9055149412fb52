#include "files/Utf8Check.h"

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace {
// Bytes below 0x80 from `i` on, sixteen at a time where the processor allows.
size_t skipAscii(const unsigned char* bytes, size_t i, size_t length) {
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
