// Hashing, counting and numbering byte strings in the tally's slots, and handing out their uses.
#include "model/TextTally.h"

#include "model/ShortBytes.h"

#include <cstring>

namespace {
// The 1 to 7 bytes at p as the low bytes of a word, the others zero (what copying them into a zeroed
// word gives), read in two overlapping loads instead of a copy of variable length.
inline uint64_t tailWord(const char* p, size_t left) {
    if (left >= 4) {
        uint32_t low, high;
        std::memcpy(&low, p, 4);
        std::memcpy(&high, p + left - 4, 4);
        return uint64_t(low) | (uint64_t(high) >> (8 * (8 - left))) << 32;
    }
    const size_t middle = left / 2;
    return uint64_t(uint8_t(p[0])) | uint64_t(uint8_t(p[middle])) << (8 * middle) |
           uint64_t(uint8_t(p[left - 1])) << (8 * (left - 1));
}
}  // namespace

// A quick hash of short strings, eight bytes at a time: the tally only needs its strings spread
// over the table, not the pool's keys.
uint64_t TextTally::hashOf(std::string_view bytes) {
    constexpr uint64_t kMultiplier = 0x9e3779b97f4a7c15ull;
    uint64_t h = bytes.size() * kMultiplier;
    const char* p = bytes.data();
    size_t left = bytes.size();
    for (; left >= 8; p += 8, left -= 8) {
        uint64_t chunk;
        std::memcpy(&chunk, p, 8);
        h = (h ^ chunk) * kMultiplier;
        h ^= h >> 29;
    }
    if (left != 0) h = (h ^ tailWord(p, left)) * kMultiplier;
    h ^= h >> 32;
    h *= kMultiplier;
    return h ^ (h >> 29);
}

bool TextTally::sameBytes(const Slot& slot, std::string_view bytes) const {
    if (slot.length != bytes.size()) return false;
    if (bytes.size() <= kInlineBytes) return sameShortBytes(slot.head, bytes.data(), bytes.size());
    return std::memcmp(mBytes.data() + mStarts[slot.numberPlusOne - 1], bytes.data(), bytes.size()) == 0;
}

uint32_t TextTally::add(std::string_view bytes, uint64_t hash) {
    // Up to three quarters full: a file of millions of distinct texts costs the tally half the
    // memory that a table kept half empty would, and the probes of a look-up mostly stay in the
    // line that was asked for ahead.
    if ((mStarts.size() + 1) * 4 > mSlots.size() * 3) grow();
    const size_t mask = mSlots.size() - 1;
    for (size_t i = static_cast<size_t>(hash) & mask;; i = (i + 1) & mask) {
        Slot& slot = mSlots[i];
        if (slot.numberPlusOne == 0) {
            slot.hash = hash;
            slot.numberPlusOne = static_cast<uint32_t>(mStarts.size() + 1);
            slot.uses = 1;
            slot.length = static_cast<uint32_t>(bytes.size());
            if (bytes.size() <= kInlineBytes) std::memcpy(slot.head, bytes.data(), bytes.size());
            mStarts.push_back(mBytes.size());
            mBytes.append(bytes);
            return slot.numberPlusOne - 1;
        }
        if (slot.hash == hash && sameBytes(slot, bytes)) {
            if (slot.uses < UINT32_MAX)
                ++slot.uses;
            else
                ++mMoreUses[slot.numberPlusOne - 1];
            return slot.numberPlusOne - 1;
        }
    }
}

std::vector<uint64_t> TextTally::uses() const {
    std::vector<uint64_t> uses(mStarts.size(), 0);
    for (const Slot& slot : mSlots)
        if (slot.numberPlusOne != 0) uses[slot.numberPlusOne - 1] = slot.uses;
    for (const auto& [number, more] : mMoreUses) uses[number] += more;
    return uses;
}

void TextTally::grow() {
    std::vector<Slot> slots(mSlots.empty() ? 1024 : mSlots.size() * 2, Slot{});
    const size_t mask = slots.size() - 1;
    for (const Slot& slot : mSlots) {
        if (slot.numberPlusOne == 0) continue;
        // The stored hash is enough to place a slot again, and no bytes are compared because the
        // strings are already distinct.
        size_t i = static_cast<size_t>(slot.hash) & mask;
        while (slots[i].numberPlusOne != 0) i = (i + 1) & mask;
        slots[i] = slot;
    }
    mSlots.swap(slots);
}
