// The pool's open-addressing table: interning, reference counts, release and growth of its entries.
#include "model/TextPool.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

namespace {
// The count is part of the stored length. The text "ab" has 4 bytes of units and 2 of terminator,
// so its stored length is 14 and its blob takes 22 bytes with the length prefix.
constexpr size_t kCountBytes = 8;

// A blob of `length` stored bytes whose first `copied` bytes come from `source`.
uint8_t* makeBlob(BlobArena& arena, const void* source, size_t copied, size_t length) {
    uint8_t* blob = arena.allocate(8 + length);
    uint64_t len = length;
    std::memcpy(blob, &len, 8);
    // With nothing to copy, source may be null; the bytes after the length are then left for the
    // caller to fill.
    if (copied) std::memcpy(blob + 8, source, copied);
    return blob;
}

// Needs a stored length of at least 8, or the write would run back over the length prefix. The
// count can stand at an unaligned address, hence memcpy.
void writeCount(uint8_t* blob, uint64_t count) {
    uint64_t len;
    std::memcpy(&len, blob, 8);
    std::memcpy(blob + 8 + len - kCountBytes, &count, 8);
}
}  // namespace

TextPool::~TextPool() { ::operator delete(mSlots); }

void TextPool::swap(TextPool& other) {
    mBlobs.swap(other.mBlobs);
    std::swap(mSlots, other.mSlots);
    std::swap(mCapacity, other.mCapacity);
    std::swap(mCount, other.mCount);
}

// The view covers content and count and points into the blob itself. Growing the table leaves it
// valid, since only slots move; erasing or replacing the entry ends it.
std::string_view TextPool::view(const Slot& s) {
    uint64_t len;
    std::memcpy(&len, s.blob, 8);
    return {reinterpret_cast<const char*>(s.blob + 8), static_cast<size_t>(len)};
}

uint64_t TextPool::countOf(std::string_view stored) {
    if (stored.size() < kCountBytes) return 0;
    uint64_t count;
    std::memcpy(&count, stored.data() + stored.size() - kCountBytes, 8);
    return count;
}

size_t TextPool::home(TextKey key) const {
    // Keys that differ only by a small step (probed keys) must still land far apart.
    uint64_t h = key;
    h ^= h >> 33;
    // The multiplication spreads a small difference into the high bits, and the shift after it
    // brings those down to the low bits, the only ones the mask keeps.
    h *= 0xff51afd7ed558ccdull;
    h ^= h >> 33;
    return static_cast<size_t>(h) & (mCapacity - 1);
}

// A free slot ends the search, so this relies on freeSlotFor() keeping some slots free and on
// eraseSlot() leaving no gap within a probe chain.
TextPool::Slot* TextPool::slotOf(TextKey key) const {
    if (key == 0 || mCapacity == 0) return nullptr;
    for (size_t i = home(key);; i = (i + 1) & (mCapacity - 1)) {
        if (mSlots[i].key == key) return &mSlots[i];
        if (mSlots[i].key == 0) return nullptr;
    }
}

std::string_view TextPool::stored(TextKey key) const {
    const Slot* s = slotOf(key);
    return s ? view(*s) : std::string_view{};
}

void TextPool::grow() {
    size_t newCapacity = mCapacity ? mCapacity * 2 : 64;
    // Zeroed by writing rather than by calloc: the probes below read the table before they write
    // it, and a fresh page first read is the system's shared zero page, whose replacement at the
    // first write stops the other threads of the process to flush their address caches, once for
    // every page of a table of many megabytes. Not malloc: a compiler may fold malloc and the
    // memset after it into calloc, which leaves the fresh pages unwritten.
    auto* slots = static_cast<Slot*>(::operator new(newCapacity * sizeof(Slot)));
    std::memset(static_cast<void*>(slots), 0, newCapacity * sizeof(Slot));
    Slot* old = mSlots;
    size_t oldCapacity = mCapacity;
    mSlots = slots;
    mCapacity = newCapacity;
    for (size_t i = 0; i < oldCapacity; ++i) {
        if (old[i].key == 0) continue;
        size_t j = home(old[i].key);
        while (mSlots[j].key != 0) j = (j + 1) & (mCapacity - 1);
        mSlots[j] = old[i];
    }
    ::operator delete(old);
}

// The key must not be in the table yet. The slot is only found here: the caller sets key and blob
// and raises mCount. Slot pointers obtained earlier may dangle afterwards, because the table can
// grow.
TextPool::Slot* TextPool::freeSlotFor(TextKey key) {
    // Keeps the table at most three quarters full: with 64 slots the 48th entry fits (192 > 192 is
    // false) and the 49th doubles it. An empty pool has capacity 0 and so gets its first 64 slots
    // here, before home() needs a mask.
    if ((mCount + 1) * 4 > mCapacity * 3) grow();
    size_t i = home(key);
    while (mSlots[i].key != 0) i = (i + 1) & (mCapacity - 1);
    return &mSlots[i];
}

// Probes from firstKey for an entry whose content `equals` accepts, or the first free key, where a
// new entry's content is written by `fill`.
template <class Equals, class Fill>
TextKey TextPool::internWith(TextKey firstKey, size_t contentLength, Equals equals, Fill fill, int64_t& bytesAdded,
                             uint64_t references) {
    bytesAdded = 0;
    for (TextKey key = firstKey;; ++key) {
        // Reached when firstKey is 0 or when the key wraps past its largest value; the search goes
        // on at 1.
        if (key == 0) continue;  // 0 means "no text" and is never an entry
        Slot* s = slotOf(key);
        if (!s) {
            Slot* slot = freeSlotFor(key);
            uint8_t* blob = makeBlob(mBlobs, nullptr, 0, contentLength + kCountBytes);
            fill(blob + 8);
            writeCount(blob, references);
            // The key is written only once the blob is complete, so an exception before this point
            // leaves the slot free.
            slot->key = key;
            slot->blob = blob;
            ++mCount;
            bytesAdded = static_cast<int64_t>(contentLength + kCountBytes + 8);
            return key;
        }
        std::string_view v = view(*s);
        // The length test comes first because equals() reads contentLength bytes without checking.
        // A different text under this key sends the search to the next one: if 7 is taken by
        // another text and 8 is free, the new text gets 8.
        if (v.size() == contentLength + kCountBytes && equals(reinterpret_cast<const uint8_t*>(v.data()))) {
            writeCount(s->blob, countOf(v) + references);
            return key;
        }
    }
}

TextKey TextPool::intern(TextKey firstKey, const void* content, size_t length, int64_t& bytesAdded,
                         uint64_t references) {
    return internWith(
        firstKey, length, [&](const uint8_t* stored) { return std::memcmp(stored, content, length) == 0; },
        [&](uint8_t* dest) { std::memcpy(dest, content, length); }, bytesAdded, references);
}

TextKey TextPool::internUnits(TextKey firstKey, const char16_t* units, size_t count, int64_t& bytesAdded,
                              uint64_t references) {
    const size_t bytes = count * 2;
    return internWith(
        firstKey, bytes + 2,
        [&](const uint8_t* stored) {
            // The terminator is compared too, as it belongs to the content. internAscii() lays out
            // the same bytes, so both find the same entry for the same text and first key.
            return std::memcmp(stored, units, bytes) == 0 && stored[bytes] == 0 && stored[bytes + 1] == 0;
        },
        [&](uint8_t* dest) {
            std::memcpy(dest, units, bytes);
            dest[bytes] = dest[bytes + 1] = 0;
        },
        bytesAdded, references);
}

TextKey TextPool::internAscii(TextKey firstKey, const char* ascii, size_t count, int64_t& bytesAdded,
                              uint64_t references) {
    return internWith(
        firstKey, count * 2 + 2,
        [&](const uint8_t* stored) {
            // Compares against the widened form without building it: "A" matches the stored bytes
            // 41 00 followed by the terminator 00 00.
            for (size_t i = 0; i < count; ++i)
                if (stored[2 * i] != static_cast<uint8_t>(ascii[i]) || stored[2 * i + 1] != 0) return false;
            return stored[2 * count] == 0 && stored[2 * count + 1] == 0;
        },
        [&](uint8_t* dest) {
            for (size_t i = 0; i < count; ++i) {
                dest[2 * i] = static_cast<uint8_t>(ascii[i]);
                dest[2 * i + 1] = 0;
            }
            dest[2 * count] = dest[2 * count + 1] = 0;
        },
        bytesAdded, references);
}

void TextPool::addReferences(TextKey key, uint64_t references) {
    Slot* s = slotOf(key);
    if (!s) return;
    std::string_view v = view(*s);
    // An entry shorter than 8 bytes has no room for a count and stays as it is.
    if (v.size() >= kCountBytes) writeCount(s->blob, countOf(v) + references);
}

// Other entries may move to fill the gap, so slot pointers and indices taken before this call no
// longer hold.
void TextPool::eraseSlot(Slot* slot) {
    mBlobs.release(slot->blob);
    --mCount;
    // Backward-shift deletion keeps every probe chain unbroken without tombstones.
    size_t hole = static_cast<size_t>(slot - mSlots);
    size_t i = hole;
    for (;;) {
        i = (i + 1) & (mCapacity - 1);
        if (mSlots[i].key == 0) break;
        size_t h = home(mSlots[i].key);
        // An entry may fill the hole unless its home lies after the hole and up to i, where a
        // look-up would start past the hole. With the hole at 10 and i at 12, home 9 moves and
        // home 11 stays. The second form serves an i that has wrapped: with the hole at 62 of 64
        // and i at 1, home 61 moves while 63 and 0 stay.
        bool movable = (i > hole) ? (h <= hole || h > i) : (h <= hole && h > i);
        if (movable) {
            mSlots[hole] = mSlots[i];
            hole = i;
        }
    }
    // Only the last hole is cleared; the earlier ones were overwritten by the entries moved into
    // them.
    mSlots[hole].key = 0;
    mSlots[hole].blob = nullptr;
}

int64_t TextPool::releaseSlot(Slot* s) {
    if (!s) return 0;
    std::string_view v = view(*s);
    if (v.size() < kCountBytes) {  // a damaged entry without a count: it cannot hold a reference
        int64_t bytes = static_cast<int64_t>(v.size() + 8);
        eraseSlot(s);
        return bytes;
    }
    uint64_t count = countOf(v);
    // A count of 0 is treated like 1: the entry goes away rather than the count wrapping below
    // zero.
    if (count > 1) {
        writeCount(s->blob, count - 1);
        return 0;
    }
    // Taken before the erase, which gives up the blob that v points into.
    int64_t bytes = static_cast<int64_t>(v.size() + 8);
    eraseSlot(s);
    return bytes;
}

int64_t TextPool::releaseBySlot(const std::vector<uint32_t>& drops) {
    // Erasing shifts other entries into the freed slots: the entries that go are found first and
    // erased by their keys afterwards.
    std::vector<TextKey> gone;
    int64_t bytes = 0;
    const size_t slots = std::min(drops.size(), mCapacity);
    constexpr size_t kAhead = 16;  // entries lie scattered: those a few slots ahead are asked for early
    for (size_t i = 0; i < slots; ++i) {
        if (i + kAhead < slots && drops[i + kAhead] != 0 && mSlots[i + kAhead].key != 0)
            prefetch(mSlots[i + kAhead].blob);
        if (drops[i] == 0 || mSlots[i].key == 0) continue;
        const std::string_view v = view(mSlots[i]);
        // An entry goes with its last reference, and a damaged one without a count with its first.
        if (v.size() >= kCountBytes && countOf(v) > drops[i]) {
            writeCount(mSlots[i].blob, countOf(v) - drops[i]);
            continue;
        }
        bytes += static_cast<int64_t>(v.size() + 8);
        gone.push_back(mSlots[i].key);
    }
    for (const TextKey key : gone) eraseSlot(slotOf(key));
    return bytes;
}

void TextPool::put(TextKey key, const void* storedBytes, size_t length) {
    if (key == 0) return;
    // The new blob is filled before the old one is released, so the given bytes may even lie in
    // the entry being replaced.
    uint8_t* blob = makeBlob(mBlobs, storedBytes, length, length);
    if (Slot* s = slotOf(key)) {
        mBlobs.release(s->blob);
        // Replacing keeps the slot and mCount, and the old reference count gives way to the one
        // within the given bytes.
        s->blob = blob;
        return;
    }
    Slot* slot = freeSlotFor(key);
    slot->key = key;
    slot->blob = blob;
    ++mCount;
}

void TextPool::clear() {
    // Everything goes at once: the entries' chunks and the table, without a visit to any entry.
    mBlobs.clear();
    ::operator delete(mSlots);
    mSlots = nullptr;
    mCapacity = 0;
    mCount = 0;
}
