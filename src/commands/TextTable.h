#pragma once
// The texts a command keeps for the records it writes back, by TextKey.
//
// Each text is kept as the model stores it (UTF-16LE code units and a two-byte terminator), so a
// saved record can be re-interned at its own key. All texts share one growing buffer, indexed by
// key: a command that saves a million distinct texts needs no allocation per text. An entry can
// also be reached directly through its TextRef, without a look-up.
#include "model/CellRecord.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Where an entry stands in its table; 0 = no entry.
using TextRef = uint64_t;

// Whether stored bytes (code units and terminator) are exactly this text.
bool isStoredText(std::string_view stored, std::u16string_view text);

class TextTable {
public:
    // An empty text gets key 0 and no entry. Otherwise the text goes under its first key, or the
    // next key up when that one holds a different text; a key holding the same text is reused.
    TextKey add(std::u16string_view text);
    TextKey add(std::u16string_view text, TextKey firstKey);
    // The same, giving the entry instead of its key (0 for an empty text).
    TextRef addEntry(std::u16string_view text, TextKey firstKey);
    // Keeps stored bytes under a key chosen by the model; a key already present keeps its bytes.
    // Returns the key's entry (0 for key 0 or no bytes).
    TextRef keep(TextKey key, std::string_view storedBytes);
    // Keeps every text of another table the same way.
    void keepAll(const TextTable& other);

    bool contains(TextKey key) const { return entryOf(key) != 0; }
    TextRef entryOf(TextKey key) const;  // 0 when the key is not here
    // Asks for the slot a look-up of key starts at, ahead of the look-up itself.
    void prefetch(TextKey key) const;
    // The stored bytes under key, or an empty view.
    std::string_view bytesOf(TextKey key) const { return bytesAt(entryOf(key)); }
    TextKey keyAt(TextRef entry) const;
    std::string_view bytesAt(TextRef entry) const;  // empty for entry 0

    size_t size() const { return mCount; }
    // The bytes of the kept texts themselves, without the bookkeeping.
    size_t textBytes() const { return mTextBytes; }
    // Memory held, spare capacity included.
    size_t heldBytes() const { return mBuffer.capacity() + mSlots.capacity() * sizeof(Slot); }
    // Gives back spare capacity once the table is filled, when there is much of it.
    void compact();

private:
    // Open addressing on the key; key 0 marks a free slot.
    struct Slot {
        TextKey key;
        TextRef entry;
    };

    size_t home(TextKey key) const;
    char* newEntry(TextKey key, size_t length, TextRef& entry);
    void index(TextKey key, TextRef entry);
    void grow();

    // Entries one after another: key (8 bytes), length (4 bytes), then the stored bytes. An
    // entry's TextRef is its offset + 1.
    std::string mBuffer;
    std::vector<Slot> mSlots;
    size_t mCount = 0;
    size_t mTextBytes = 0;
};
