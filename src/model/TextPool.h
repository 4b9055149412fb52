#pragma once
// The reference-counted pool of texts and byte strings that cells point into.
//
// Each entry is stored as the bytes that a native file keeps for it: the content (for a text, its
// UTF-16LE code units and a two-byte terminator) followed by an 8-byte little-endian reference count.
// Entries live in an open-addressing table keyed by TextKey; key 0 marks a free slot, which is why
// key 0 never names an entry.
#include "model/BlobArena.h"
#include "model/CellRecord.h"

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

class TextPool {
public:
    TextPool() = default;
    TextPool(const TextPool&) = delete;
    TextPool& operator=(const TextPool&) = delete;
    ~TextPool();
    void swap(TextPool& other);

    // The stored value (content and count) of an entry, or an empty view when the key is not present.
    std::string_view stored(TextKey key) const;
    bool contains(TextKey key) const { return slotOf(key) != nullptr; }
    // Where an entry stands in the table, from 0 to slotCount() - 1, or slotCount() when the key is
    // not present. Stable until the pool next changes: callers can keep dense arrays by it.
    size_t slotIndexOf(TextKey key) const {
        const Slot* s = slotOf(key);
        return s ? size_t(s - mSlots) : mCapacity;
    }
    size_t slotCount() const { return mCapacity; }
    // Asks for the slot a look-up of key starts at, ahead of the look-up itself.
    void prefetchSlot(TextKey key) const {
        if (mCapacity != 0) prefetch(&mSlots[home(key)]);
    }
    // The same for the entry's stored bytes; finds the slot, so best asked for a little later.
    void prefetchEntry(TextKey key) const {
        if (const Slot* s = slotOf(key)) prefetch(s->blob);
    }

    // Stores content under the first free key from firstKey upward, or adds a reference to an equal
    // entry on the way. Returns the key; bytesAdded is the (stored length + 8) of a new entry, else 0.
    // `references` references are added at once (a loader that counted a text's uses).
    TextKey intern(TextKey firstKey, const void* content, size_t length, int64_t& bytesAdded,
                   uint64_t references = 1);
    // The same for a UTF-16 text, whose stored content is its code units and a zero terminator.
    TextKey internUnits(TextKey firstKey, const char16_t* units, size_t count, int64_t& bytesAdded,
                        uint64_t references = 1);
    // The same for a text of ASCII characters given as bytes (each widened to one code unit).
    TextKey internAscii(TextKey firstKey, const char* ascii, size_t count, int64_t& bytesAdded,
                        uint64_t references = 1);

    // Adds references to an entry (a loader that counted a text's later uses); nothing when the key
    // is not present.
    void addReferences(TextKey key, uint64_t references);

    // Drops one reference; returns (stored length + 8) when the entry went away, else 0.
    int64_t release(TextKey key) { return releaseSlot(slotOf(key)); }
    // The same, first showing the entry's stored value (content and count) to `see`.
    template <class See>
    int64_t releaseSeen(TextKey key, See see) {
        Slot* s = slotOf(key);
        if (s) see(view(*s));
        return releaseSlot(s);
    }

    // Drops many references at once: drops[i] of them from the entry at slot i (an array by
    // slotIndexOf, slotCount() long). The same as releasing them one by one, with each entry's count
    // read and written once. Returns the (stored length + 8) of the entries that went away.
    int64_t releaseBySlot(const std::vector<uint32_t>& drops);

    // Stores a value exactly as given (content and count), replacing an entry with the same key.
    // Used when a native file's pool is loaded. Key 0 is ignored.
    void put(TextKey key, const void* stored, size_t length);

    void clear();
    size_t size() const { return mCount; }

    template <class Visit>
    void forEach(Visit visit) const {
        // Entries lie scattered over the heap: ask for the ones a few slots ahead early, so that
        // walking millions of them waits on memory for several at once rather than one by one.
        constexpr size_t kAhead = 16;
        for (size_t i = 0; i < mCapacity; ++i) {
            if (i + kAhead < mCapacity && mSlots[i + kAhead].key != 0) prefetch(mSlots[i + kAhead].blob);
            if (mSlots[i].key != 0) visit(mSlots[i].key, view(mSlots[i]));
        }
    }

    static uint64_t countOf(std::string_view stored);
    // How many code units the text whose stored content (without the count) is given holds: every
    // unit but the terminating zero one. A text may hold U+0000 itself, so its length is the
    // entry's, never the place of its first zero unit.
    static size_t textUnitsOf(std::string_view content) {
        size_t units = content.size() / 2;
        if (units != 0 && content[2 * units - 2] == 0 && content[2 * units - 1] == 0) --units;
        return units;
    }

private:
    struct Slot {
        TextKey key;
        uint8_t* blob;  // 8-byte stored length, then the stored bytes
    };

    template <class Equals, class Fill>
    TextKey internWith(TextKey firstKey, size_t contentLength, Equals equals, Fill fill, int64_t& bytesAdded,
                       uint64_t references);
    static std::string_view view(const Slot& s);
    static void prefetch(const void* address) {
#if defined(__GNUC__)
        __builtin_prefetch(address);
#else
        (void)address;
#endif
    }
    size_t home(TextKey key) const;
    Slot* slotOf(TextKey key) const;
    Slot* freeSlotFor(TextKey key);
    int64_t releaseSlot(Slot* s);
    void grow();
    void eraseSlot(Slot* slot);

    BlobArena mBlobs;  // the entries' stored bytes
    Slot* mSlots = nullptr;
    size_t mCapacity = 0;  // a power of two, or 0
    size_t mCount = 0;
};
