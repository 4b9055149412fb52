#pragma once
// The pool keys of short texts a loader has already interned, found by their bytes as they stand
// in the file, with the references they gathered since: a text met again costs one look-up in a
// table of 32-byte slots instead of a hash over its characters, a probe of the pool and a write to
// its entry. The references are handed to the pool in one go at the end (see drainUses).
//
// The table stops taking new texts once it holds kMaxTexts, so that a file of millions of distinct
// texts costs it no more memory than that; the texts it has no room for go to the pool as before.
#include "model/CellRecord.h"

#include "model/Prefetch.h"

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

class TextKeyCache {
public:
    static constexpr size_t kMaxBytes = 11;  // longer texts are not kept
    static constexpr size_t kMaxTexts = size_t(1) << 18;

    // Asks for the slot where a look-up of this hash starts (a hint: nothing changes).
    void prefetch(uint64_t hash) const {
        if (!mSlots.empty()) prefetchMemory(&mSlots[hash & (mSlots.size() - 1)]);
    }
    // The key of bytes (hash is TextTally::hashOf(bytes)), counting one more reference to hand
    // over; 0 when they are not kept (or their count is full: the caller then interns them itself).
    TextKey find(std::string_view bytes, uint64_t hash);
    // Keeps the key that the pool gave bytes after find() missed, with no references to hand over
    // (the caller's interning made the first one). Does nothing when bytes are too long, already
    // kept, or the table is full.
    void keep(std::string_view bytes, uint64_t hash, TextKey key);
    // Calls hand(key, references) for every kept text that gathered references, and sets them to 0.
    template <class Hand>
    void drainUses(Hand hand) {
        for (Slot& slot : mSlots) {
            if (slot.key != 0 && slot.uses != 0) hand(slot.key, uint64_t(slot.uses));
            slot.uses = 0;
        }
    }
    size_t size() const { return mCount; }

private:
    struct Slot {
        uint64_t hash;
        TextKey key;  // 0: a free slot
        uint32_t uses;
        uint8_t length;
        char bytes[kMaxBytes];
    };
    static_assert(sizeof(Slot) == 32, "two slots to a cache line");
    void grow();

    std::vector<Slot> mSlots;  // a power of two long, at most half of them taken
    size_t mCount = 0;
};
