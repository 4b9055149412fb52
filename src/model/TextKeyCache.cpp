// Finding and keeping the pool keys of short texts in the cache's slots, and growing its table.
#include "model/TextKeyCache.h"

#include "model/ShortBytes.h"

#include <cstring>

// Texts are found by linear probing from the slot that the low bits of their hash pick. No text is
// ever removed, so the first free slot on the way proves a text absent. A caller tries find()
// first and, on 0, interns the text and gives its key to keep().
TextKey TextKeyCache::find(std::string_view bytes, uint64_t hash) {
    if (bytes.size() > kMaxBytes || mSlots.empty()) return 0;
    const size_t mask = mSlots.size() - 1;
    for (size_t i = static_cast<size_t>(hash) & mask;; i = (i + 1) & mask) {
        Slot& slot = mSlots[i];
        if (slot.key == 0) return 0;
        if (slot.hash == hash && slot.length == bytes.size() && sameShortBytes(slot.bytes, bytes.data(), bytes.size())) {
            if (slot.uses == UINT32_MAX) return 0;
            ++slot.uses;
            return slot.key;
        }
    }
}

void TextKeyCache::keep(std::string_view bytes, uint64_t hash, TextKey key) {
    if (bytes.size() > kMaxBytes || key == 0 || mCount >= kMaxTexts) return;
    // With 1024 slots, the 513th text gives 1026 > 1024 and doubles them; an empty table gets its
    // first slots here, before the mask is taken.
    if ((mCount + 1) * 2 > mSlots.size()) grow();
    const size_t mask = mSlots.size() - 1;
    for (size_t i = static_cast<size_t>(hash) & mask;; i = (i + 1) & mask) {
        Slot& slot = mSlots[i];
        if (slot.key == 0) {
            slot = Slot{hash, key, 0, static_cast<uint8_t>(bytes.size()), {}};
            std::memcpy(slot.bytes, bytes.data(), bytes.size());
            ++mCount;
            return;
        }
        // Also met when find() gave 0 for a full count: the slot stays unchanged.
        if (slot.hash == hash && slot.length == bytes.size() && sameShortBytes(slot.bytes, bytes.data(), bytes.size()))
            return;
    }
}

void TextKeyCache::grow() {
    std::vector<Slot> slots(mSlots.empty() ? 1024 : mSlots.size() * 2, Slot{});
    const size_t mask = slots.size() - 1;
    for (const Slot& slot : mSlots) {
        if (slot.key == 0) continue;
        // The wider mask can move a text, so each is probed afresh from its stored hash.
        size_t i = static_cast<size_t>(slot.hash) & mask;
        while (slots[i].key != 0) i = (i + 1) & mask;
        slots[i] = slot;
    }
    mSlots.swap(slots);
}
