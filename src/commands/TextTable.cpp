// The shared text buffer and its key index: adding, keeping, finding and compacting saved texts.
#include "commands/TextTable.h"

#include <cstring>

namespace {
constexpr size_t kHeaderBytes = 12;  // key and length in front of every entry's bytes
}  // namespace

bool isStoredText(std::string_view stored, std::u16string_view text) {
    const size_t bytes = text.size() * 2;
    return stored.size() == bytes + 2 && std::memcmp(stored.data(), text.data(), bytes) == 0 &&
           stored[bytes] == 0 && stored[bytes + 1] == 0;
}

size_t TextTable::home(TextKey key) const {
    // Probed keys differ only by small steps; mixing keeps them from crowding one run of slots.
    uint64_t h = key;
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdull;
    h ^= h >> 33;
    return static_cast<size_t>(h) & (mSlots.size() - 1);
}

TextRef TextTable::entryOf(TextKey key) const {
    if (key == 0 || mSlots.empty()) return 0;
    for (size_t i = home(key);; i = (i + 1) & (mSlots.size() - 1)) {
        if (mSlots[i].key == key) return mSlots[i].entry;
        if (mSlots[i].key == 0) return 0;
    }
}

void TextTable::prefetch(TextKey key) const {
#if defined(__GNUC__)
    if (key != 0 && !mSlots.empty()) __builtin_prefetch(&mSlots[home(key)]);
#else
    (void)key;
#endif
}

TextKey TextTable::keyAt(TextRef entry) const {
    if (entry == 0) return 0;
    TextKey key;
    std::memcpy(&key, mBuffer.data() + (entry - 1), 8);
    return key;
}

std::string_view TextTable::bytesAt(TextRef entry) const {
    if (entry == 0) return {};
    const char* header = mBuffer.data() + (entry - 1);
    uint32_t length;
    std::memcpy(&length, header + 8, 4);
    return {header + kHeaderBytes, length};
}

void TextTable::grow() {
    std::vector<Slot> old;
    old.swap(mSlots);
    mSlots.assign(old.empty() ? 16 : old.size() * 2, Slot{0, 0});
    for (const Slot& slot : old)
        if (slot.key != 0) index(slot.key, slot.entry);
}

void TextTable::index(TextKey key, TextRef entry) {
    size_t i = home(key);
    while (mSlots[i].key != 0) i = (i + 1) & (mSlots.size() - 1);
    mSlots[i] = Slot{key, entry};
}

// Appends an entry of `length` zeroed bytes under key and returns where its bytes go.
char* TextTable::newEntry(TextKey key, size_t length, TextRef& entry) {
    if ((mCount + 1) * 4 > mSlots.size() * 3) grow();
    const size_t offset = mBuffer.size();
    const auto stored = static_cast<uint32_t>(length);
    mBuffer.resize(offset + kHeaderBytes + length);
    std::memcpy(mBuffer.data() + offset, &key, 8);
    std::memcpy(mBuffer.data() + offset + 8, &stored, 4);
    entry = offset + 1;
    index(key, entry);
    ++mCount;
    mTextBytes += length;
    return mBuffer.data() + offset + kHeaderBytes;
}

TextKey TextTable::add(std::u16string_view text) { return add(text, textFirstKey(text.data(), text.size())); }

TextKey TextTable::add(std::u16string_view text, TextKey firstKey) { return keyAt(addEntry(text, firstKey)); }

TextRef TextTable::addEntry(std::u16string_view text, TextKey firstKey) {
    if (text.empty()) return 0;
    for (TextKey key = firstKey;; ++key) {
        if (key == 0) continue;  // 0 means "no text" and never names an entry
        TextRef entry = entryOf(key);
        if (entry == 0) {
            // The terminator is already there: new entries start zeroed.
            std::memcpy(newEntry(key, text.size() * 2 + 2, entry), text.data(), text.size() * 2);
            return entry;
        }
        if (isStoredText(bytesAt(entry), text)) return entry;
    }
}

TextRef TextTable::keep(TextKey key, std::string_view storedBytes) {
    if (key == 0 || storedBytes.empty()) return 0;
    TextRef entry = entryOf(key);
    if (entry == 0) std::memcpy(newEntry(key, storedBytes.size(), entry), storedBytes.data(), storedBytes.size());
    return entry;
}

void TextTable::keepAll(const TextTable& other) {
    for (size_t offset = 0; offset < other.mBuffer.size();) {
        const TextRef entry = offset + 1;
        const std::string_view bytes = other.bytesAt(entry);
        keep(other.keyAt(entry), bytes);
        offset += kHeaderBytes + bytes.size();
    }
}

void TextTable::compact() {
    // Only worth a copy when a good part of the room is unused.
    if (mBuffer.capacity() - mBuffer.size() > mBuffer.size() / 8) mBuffer.shrink_to_fit();
}
