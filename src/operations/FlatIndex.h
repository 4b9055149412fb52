#pragma once
// An open-addressing map from 64-bit keys to 32-bit numbers: no allocation per entry, so millions
// of look-ups stay quick.
#include "model/Prefetch.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class FlatIndex {
public:
    // The number under key; a missing key gets `value` and added is set. The reference holds until
    // the next key is added.
    uint32_t& findOrAdd(uint64_t key, uint32_t value, bool& added) {
        if (2 * (mCount + 1) > mSlots.size()) grow();
        for (size_t i = slotOf(key);; i = (i + 1) & (mSlots.size() - 1)) {
            Slot& slot = mSlots[i];
            if (!slot.used) {
                slot = Slot{key, value, true};
                ++mCount;
                added = true;
                return slot.value;
            }
            if (slot.key == key) {
                added = false;
                return slot.value;
            }
        }
    }

    bool empty() const { return mCount == 0; }

    // Room for `count` keys in all, so that adding them never grows the table on the way.
    void reserve(size_t count) {
        size_t slots = mSlots.empty() ? 64 : mSlots.size();
        while (2 * (count + 1) > slots) slots *= 2;
        if (slots > mSlots.size()) growTo(slots);
    }
    // Asks for the slot where a look-up of key starts (a hint: nothing changes).
    void prefetch(uint64_t key) const {
        if (!mSlots.empty()) prefetchMemory(&mSlots[slotOf(key)]);
    }

    // The number under key, or null.
    const uint32_t* find(uint64_t key) const {
        if (mSlots.empty()) return nullptr;
        for (size_t i = slotOf(key);; i = (i + 1) & (mSlots.size() - 1)) {
            const Slot& slot = mSlots[i];
            if (!slot.used) return nullptr;
            if (slot.key == key) return &slot.value;
        }
    }

private:
    struct Slot {
        uint64_t key;
        uint32_t value;
        bool used;
    };

    size_t slotOf(uint64_t key) const {
        // Keys may be small integers or hashes: mix them before taking the low bits.
        key ^= key >> 33;
        key *= 0xff51afd7ed558ccdull;
        key ^= key >> 33;
        return size_t(key) & (mSlots.size() - 1);
    }

    void grow() { growTo(mSlots.empty() ? 64 : 2 * mSlots.size()); }
    void growTo(size_t slots) {
        std::vector<Slot> old = std::move(mSlots);
        mSlots.assign(slots, Slot{0, 0, false});
        mCount = 0;
        bool added;
        for (const Slot& slot : old)
            if (slot.used) findOrAdd(slot.key, slot.value, added);
    }

    std::vector<Slot> mSlots;
    size_t mCount = 0;
};
