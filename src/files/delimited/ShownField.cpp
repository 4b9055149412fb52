// Reading a field the way the reader stores it and the table then shows it.
#include "files/delimited/ShownField.h"

#include "platform/Utf.h"

#include <cstdint>
#include <cstring>

namespace {
// Sixteen bytes side by side, and the sixteen code units they widen to.
using SixteenBytes = uint8_t __attribute__((vector_size(16)));
using SixteenUnits = uint16_t __attribute__((vector_size(32)));

// The bytes as code units one for one; returns every byte or'ed together, so that the caller can
// tell whether one of them was beyond ASCII (the units are then of no use).
unsigned char widenAscii(std::string_view bytes, std::u16string& text) {
    text.resize(bytes.size());
    constexpr size_t kLanes = sizeof(SixteenBytes);
    SixteenBytes seenLanes{};
    size_t i = 0;
    for (; i + kLanes <= bytes.size(); i += kLanes) {
        SixteenBytes lanes;
        std::memcpy(&lanes, bytes.data() + i, kLanes);
        seenLanes |= lanes;
        const SixteenUnits units = __builtin_convertvector(lanes, SixteenUnits);
        std::memcpy(text.data() + i, &units, sizeof units);
    }
    unsigned char seen = 0;
    for (size_t lane = 0; lane < kLanes; ++lane) seen |= seenLanes[lane];
    for (; i < bytes.size(); ++i) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        seen |= byte;
        text[i] = byte;
    }
    return seen;
}
}  // namespace

NumberClass shownFieldText(const RecordSource& source, size_t field, std::u16string& text, int64_t& integer,
                           double& real) {
    const std::string_view bytes = source.fieldBytes(field);
    const NumberClass kind = parseNumber(bytes, integer, real);
    shownTextOf(source, bytes, kind, integer, real, text);
    return kind;
}

void shownTextOf(const RecordSource& source, std::string_view bytes, NumberClass kind, int64_t integer, double real,
                 std::u16string& text) {
    switch (kind) {
        case NumberClass::Integer: text = formatInteger(integer); break;
        case NumberClass::Decimal: text = formatRealU16(real); break;
        case NumberClass::Text: {
            // ASCII reads the same in UTF-8 and every ANSI code page: widened as it is checked, in one
            // pass, and decoded again only when a byte was not ASCII.
            constexpr unsigned char kBeyondAscii = 0x80;
            if (widenAscii(bytes, text) & kBeyondAscii) source.decodeBytes(bytes, text);
            break;
        }
    }
}

bool splitsAsTheReader(const RecordSource& source) {
    // The second bytes of double-byte code pages start here; quotes and line ends lie below.
    constexpr char16_t kLowestTrailByte = 0x40;
    const char16_t separator = source.separator();
    return source.kind() == SourceEncoding::Utf8 || separator < kLowestTrailByte || separator >= 0x80;
}
