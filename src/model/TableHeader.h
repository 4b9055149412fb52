#pragma once
// The 496-byte block of counts and attribute slots that a native file stores as its header.
#include <cstddef>
#include <cstdint>

enum TableAttribute : int {
    AttrLocked = 1,         // edit lock, taken only from a native file's header
    AttrFilterBlob = 6,     // key of the serialised filter state in the text pool
    AttrAltRowColours = 7,  // paint alternate data rows in a second colour
};

constexpr int kAttributeSlots = 36;

#pragma pack(push, 1)
struct AttributeSlot {
    int64_t value;
    uint32_t reserved;
};

struct TableHeader {
    uint64_t reserved0[3];
    uint64_t mRowCount;
    uint64_t mColCount;
    int64_t mTextBytes;  // sum over pool entries of (stored length + 8)
    uint64_t reserved1[2];
    AttributeSlot mAttributes[kAttributeSlots];
};
#pragma pack(pop)
static_assert(sizeof(AttributeSlot) == 12);
static_assert(sizeof(TableHeader) == 496, "the header block is 496 bytes");
static_assert(offsetof(TableHeader, mRowCount) == 24);
static_assert(offsetof(TableHeader, mTextBytes) == 40);
static_assert(offsetof(TableHeader, mAttributes) == 64);
