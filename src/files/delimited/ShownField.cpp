// Reading a field the way the reader stores it and the table then shows it.
#include "files/delimited/ShownField.h"

#include "platform/Utf.h"

NumberClass shownFieldText(const RecordSource& source, size_t field, std::u16string& text) {
    int64_t integer;
    double real;
    return shownFieldText(source, field, text, integer, real);
}

NumberClass shownFieldText(const RecordSource& source, size_t field, std::u16string& text, int64_t& integer,
                           double& real) {
    const std::string_view bytes = source.fieldBytes(field);
    const NumberClass kind = parseNumber(bytes, integer, real);
    switch (kind) {
        case NumberClass::Integer: text = formatInteger(integer); break;
        case NumberClass::Decimal: text = formatRealU16(real); break;
        case NumberClass::Text:
            if (isAscii(bytes)) {  // ASCII reads the same in UTF-8 and every ANSI code page
                text.resize(bytes.size());
                for (size_t i = 0; i < bytes.size(); ++i) text[i] = static_cast<unsigned char>(bytes[i]);
            } else {
                source.decodeBytes(bytes, text);
            }
            break;
    }
    return kind;
}

bool splitsAsTheReader(const RecordSource& source) {
    // The second bytes of double-byte code pages start here; quotes and line ends lie below.
    constexpr char16_t kLowestTrailByte = 0x40;
    const char16_t separator = source.separator();
    return source.kind() == SourceEncoding::Utf8 || separator < kLowestTrailByte || separator >= 0x80;
}
