#pragma once
// Copying and comparing byte strings of a few bytes, as the loaders meet millions of them: a call
// to memcpy or memcmp, or a loop of a branch per byte, costs more than the work. Up to 16 bytes
// take two loads that overlap in the middle, never a byte outside the strings.
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace short_bytes {
// The first and the last sizeof(Word) of `length` bytes, for sizeof(Word) <= length <= 2 sizeof(Word).
template <class Word>
struct Ends {
    Word head, tail;
    Ends(const char* p, size_t length) {
        std::memcpy(&head, p, sizeof(Word));
        std::memcpy(&tail, p + length - sizeof(Word), sizeof(Word));
    }
    void storeAt(char* p, size_t length) const {
        std::memcpy(p, &head, sizeof(Word));
        std::memcpy(p + length - sizeof(Word), &tail, sizeof(Word));
    }
    bool operator==(const Ends& other) const { return ((head ^ other.head) | (tail ^ other.tail)) == 0; }
};
}  // namespace short_bytes

inline void copyShortBytes(char* to, const char* from, size_t length) {
    using namespace short_bytes;
    if (length > 16) {
        std::memcpy(to, from, length);
    } else if (length >= 8) {
        Ends<uint64_t>(from, length).storeAt(to, length);
    } else if (length >= 4) {
        Ends<uint32_t>(from, length).storeAt(to, length);
    } else if (length > 0) {
        const char first = from[0], middle = from[length / 2], last = from[length - 1];
        to[0] = first;
        to[length / 2] = middle;
        to[length - 1] = last;
    }
}

// Whether the `length` bytes at a and at b are the same.
inline bool sameShortBytes(const char* a, const char* b, size_t length) {
    using namespace short_bytes;
    if (length > 16) return std::memcmp(a, b, length) == 0;
    if (length >= 8) return Ends<uint64_t>(a, length) == Ends<uint64_t>(b, length);
    if (length >= 4) return Ends<uint32_t>(a, length) == Ends<uint32_t>(b, length);
    if (length == 0) return true;
    return a[0] == b[0] && a[length / 2] == b[length / 2] && a[length - 1] == b[length - 1];
}
