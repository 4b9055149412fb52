#pragma once
// The fixed 10-byte cell record and the kinds of value it can carry.
#include <cstdint>
#include <cstring>

using TextKey = uint64_t;

enum class CellKind : uint8_t {
    Text = 0,
    Integer = 1,
    Real = 2,
    External = 3,
    ExprtkScript = 4,
    CScript = 5,
    PythonScript = 6,
};

// True for the kinds whose payload is a key of the text pool.
inline bool isTextBearing(uint8_t kind) { return kind == 0 || (kind >= 3 && kind <= 6); }

#pragma pack(push, 1)
struct CellRecord {
    uint8_t kind = 0;
    uint8_t flag = 0;
    uint8_t payload[8] = {};

    // Payloads are stored little-endian and unaligned; every target we build for is little-endian.
    uint64_t bits() const { uint64_t v; std::memcpy(&v, payload, 8); return v; }
    void setBits(uint64_t v) { std::memcpy(payload, &v, 8); }
    int64_t integer() const { return static_cast<int64_t>(bits()); }
    void setInteger(int64_t v) { setBits(static_cast<uint64_t>(v)); }
    double real() const { double d; std::memcpy(&d, payload, 8); return d; }
    void setReal(double d) { std::memcpy(payload, &d, 8); }
    TextKey key() const { return bits(); }

    bool isAllZero() const { return kind == 0 && flag == 0 && bits() == 0; }
    bool holdsText() const { return isTextBearing(kind) && bits() != 0; }
};
#pragma pack(pop)
static_assert(sizeof(CellRecord) == 10, "cell records are packed to 10 bytes");

// 64-bit FNV-1a over a byte string: the first key a text is interned under.
inline uint64_t fnv1a(const void* data, size_t length, uint64_t hash = 0xcbf29ce484222325ull) {
    const auto* p = static_cast<const uint8_t*>(data);
    for (size_t i = 0; i < length; ++i) {
        hash ^= p[i];
        hash *= 0x100000001b3ull;
    }
    return hash;
}

// The first key of an ASCII text given as bytes: the same as for its UTF-16 form, whose high bytes
// are all zero.
inline uint64_t asciiFirstKey(const char* ascii, size_t length) {
    // A zero byte only multiplies by the prime, so each character's low and high byte fold into one
    // multiplication by the prime squared.
    constexpr uint64_t primeSquared = 0x100000001b3ull * 0x100000001b3ull;
    uint64_t h = 0xcbf29ce484222325ull;
    for (size_t i = 0; i < length; ++i) h = (h ^ static_cast<uint8_t>(ascii[i])) * primeSquared;
    return h * primeSquared;  // the two-byte terminator
}

// The first key of a UTF-16 text: the hash of its little-endian code units plus the two-byte terminator.
inline uint64_t textFirstKey(const char16_t* text, size_t units) {
    uint64_t h = fnv1a(text, units * 2);
    const uint8_t terminator[2] = {0, 0};
    return fnv1a(terminator, 2, h);
}
