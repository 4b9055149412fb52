#pragma once
// The fixed 10-byte cell record and the kinds of value it can carry.
#include <cstdint>
#include <cstring>
#include <type_traits>

using TextKey = uint64_t;

// What a cell's payload holds. The kind byte of a record read from a file may be none of these;
// such a byte is kept as it is (it is written back unchanged), and reads treat it as an empty cell.
enum class CellKind : uint8_t {
    Text = 0,
    Integer = 1,
    Real = 2,
    External = 3,
    ExprtkScript = 4,
    CScript = 5,
    PythonScript = 6,
};

// The kinds whose payload is a key of the text pool (0 for no text).
constexpr bool carriesText(CellKind kind) {
    switch (kind) {
        case CellKind::Text:
        case CellKind::External:
        case CellKind::ExprtkScript:
        case CellKind::CScript:
        case CellKind::PythonScript: return true;
        default: return false;
    }
}

// The kinds whose payload is a number.
constexpr bool isNumberKind(CellKind kind) { return kind == CellKind::Integer || kind == CellKind::Real; }

// The kinds whose text is a script that a run evaluates.
constexpr bool isScriptKind(CellKind kind) {
    return kind == CellKind::ExprtkScript || kind == CellKind::CScript || kind == CellKind::PythonScript;
}

// The seven kinds a cell is meant to hold; any other kind byte came from an unknown writer.
constexpr bool isKnownKind(CellKind kind) {
    return static_cast<uint8_t>(kind) <= static_cast<uint8_t>(CellKind::PythonScript);
}

// The flag byte of a system cell (row 0 for columns, column 0 for rows) that hides its row or column.
// Only this value hides; any other value shows. Data cells carry their flag byte along untouched.
constexpr uint8_t kHiddenFlag = 1;
// The flag byte of a shown row or column.
constexpr uint8_t kShownFlag = 0;
// A flag byte of 0xFF in a record written back over a cell leaves the cell's own flag byte as it is.
constexpr uint8_t kKeepFlag = 0xFF;

#pragma pack(push, 1)
class CellRecord {
public:
    CellKind kind() const { return mKind; }
    void setKind(CellKind kind) { mKind = kind; }
    // The raw flag byte, for code that copies records or gives old flag bytes back; what the byte
    // means for rows and columns is the table's business (Table::isRowHidden, isColumnHidden).
    uint8_t flag() const { return mFlag; }
    void setFlag(uint8_t flag) { mFlag = flag; }
    bool keepsCellFlag() const { return mFlag == kKeepFlag; }

    // Payloads are stored little-endian and unaligned; every target we build for is little-endian.
    uint64_t bits() const { uint64_t v; std::memcpy(&v, mPayload, 8); return v; }
    void setBits(uint64_t v) { std::memcpy(mPayload, &v, 8); }
    int64_t integer() const { return static_cast<int64_t>(bits()); }
    void setInteger(int64_t v) { setBits(static_cast<uint64_t>(v)); }
    double real() const { double d; std::memcpy(&d, mPayload, 8); return d; }
    void setReal(double d) { std::memcpy(mPayload, &d, 8); }
    TextKey key() const { return bits(); }

    bool isAllZero() const { return mKind == CellKind::Text && mFlag == 0 && bits() == 0; }
    bool carriesText() const { return ::carriesText(mKind); }
    bool holdsText() const { return carriesText() && bits() != 0; }
    bool isNumber() const { return isNumberKind(mKind); }
    bool isScript() const { return isScriptKind(mKind); }

private:
    CellKind mKind = CellKind::Text;
    uint8_t mFlag = 0;
    uint8_t mPayload[8] = {};
};
#pragma pack(pop)
static_assert(sizeof(CellRecord) == 10, "cell records are packed to 10 bytes");
static_assert(std::is_trivially_copyable_v<CellRecord>, "cell records are moved as bytes");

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
