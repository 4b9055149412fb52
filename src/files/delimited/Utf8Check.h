#pragma once
// Whether a stream of bytes, fed in pieces of any size, is valid UTF-8 (RFC 3629: no overlong
// forms, no surrogates, nothing above U+10FFFF), so that a file called UTF-8 decodes without loss.
// A sequence may be cut between two pieces.
#include <cstddef>

class Utf8Check {
public:
    void feed(const unsigned char* bytes, size_t length);
    bool foundInvalid() const { return mInvalid; }
    bool sawHighByte() const { return mSawHighByte; }
    // Called after the whole input was fed: valid UTF-8, not cut off in a sequence, with at least
    // one byte of 0x80 or above (text of bytes below 0x80 reads the same in every code page).
    bool isUtf8Text() const { return !mInvalid && mPending == 0 && mSawHighByte; }
    // Takes on what another check found in other bytes of the same file (an invalid sequence, a
    // high byte); where a sequence stands in this check stays as it was.
    void addFindingsOf(const Utf8Check& other) {
        mInvalid = mInvalid || other.mInvalid;
        mSawHighByte = mSawHighByte || other.mSawHighByte;
    }

private:
    unsigned mPending = 0;  // continuation bytes still expected
    unsigned char mLow = 0x80, mHigh = 0xBF;  // the range of the next continuation byte
    bool mInvalid = false;
    bool mSawHighByte = false;
};
