#pragma once
// Distinct byte strings numbered in the order they first came, each with the number of times it
// came: what a loader's helper thread gathers of its texts, to hand them to the table's pool in one
// go once the texts before them are in.
//
// A look-up of a string already there costs one cache line: its slot holds the hash, the count and,
// for strings of up to 12 bytes, the bytes themselves. Longer strings are compared in the store of
// all bytes, one more line.
#include "model/Prefetch.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class TextTally {
public:
    static uint64_t hashOf(std::string_view bytes);
    // Asks for the slot where a look-up of this hash starts (a hint: nothing changes).
    void prefetch(uint64_t hash) const {
        if (!mSlots.empty()) prefetchMemory(&mSlots[hash & (mSlots.size() - 1)]);
    }
    // The number of the string (0 for the first distinct one), counting one more use of it; hash
    // is hashOf(bytes).
    uint32_t add(std::string_view bytes, uint64_t hash);
    uint32_t add(std::string_view bytes) { return add(bytes, hashOf(bytes)); }

    size_t size() const { return mStarts.size(); }
    std::string_view bytes(uint32_t number) const {
        const size_t start = mStarts[number];
        const size_t end = number + 1 < mStarts.size() ? mStarts[number + 1] : mBytes.size();
        return {mBytes.data() + start, end - start};
    }
    // How many times each string came, by number.
    std::vector<uint64_t> uses() const;

private:
    static constexpr size_t kInlineBytes = 12;
    struct Slot {
        uint64_t hash;
        uint32_t numberPlusOne;  // 0: a free slot
        uint32_t uses;           // past UINT32_MAX - 1, the rest go to mMoreUses
        uint32_t length;
        char head[kInlineBytes];  // the bytes of a short string
    };
    static_assert(sizeof(Slot) == 32, "two slots to a cache line");
    bool sameBytes(const Slot& slot, std::string_view bytes) const;
    void grow();

    std::vector<Slot> mSlots;  // a power of two long, at most three quarters of them taken
    // Where each string starts in mBytes; it ends where the next one starts (a length beside each
    // would double what a file of millions of distinct texts costs here).
    std::vector<size_t> mStarts;
    std::string mBytes;  // every distinct string, one after the other
    std::unordered_map<uint32_t, uint64_t> mMoreUses;
};
