// Byte order marks, texts as the bytes of each encoding, and ANSI bytes that would read back as UTF-8.
#include "files/delimited/TextFileEncoder.h"

#include "files/delimited/Utf8Check.h"
#include "platform/Platform.h"
#include "platform/Utf.h"

namespace {
// Whether a reader would take these bytes for UTF-8: the same strict check it makes of a whole file
// (bytes below 0x80 alone read the same either way).
bool looksLikeUtf8(std::string_view bytes) {
    Utf8Check check;
    check.feed(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    return check.isUtf8Text() || !check.sawHighByte();
}

void appendUnit(char16_t unit, bool bigEndian, std::string& out) {
    const char high = static_cast<char>(unit >> 8);
    const char low = static_cast<char>(unit & 0xFF);
    out.push_back(bigEndian ? high : low);
    out.push_back(bigEndian ? low : high);
}
}  // namespace

std::string_view TextFileEncoder::byteOrderMark() const {
    switch (mFormat.encoding) {
        case TextFileEncoding::Utf8Bom: return "\xEF\xBB\xBF";
        case TextFileEncoding::Utf16Le: return "\xFF\xFE";
        case TextFileEncoding::Utf16Be: return "\xFE\xFF";
        default: return {};
    }
}

void TextFileEncoder::appendWide(char16_t unit, std::string& out) const {
    appendUnit(unit, mFormat.encoding == TextFileEncoding::Utf16Be, out);
}

bool TextFileEncoder::appendOtherText(std::u16string_view text, std::string& out) {
    mWroteNonAscii = mWroteNonAscii || !isAscii(text);
    switch (mFormat.encoding) {
        case TextFileEncoding::Ansi: {
            const size_t start = out.size();
            if (!platform::appendUtf16AsAnsiExactly(text, out)) return false;
            if (mAllHighBytesUtf8) noteAnsiBytes(text, std::string_view(out).substr(start));
            return true;
        }
        case TextFileEncoding::Utf8:
        case TextFileEncoding::Utf8Bom: appendUtf16AsUtf8(text, out); return true;
        case TextFileEncoding::Utf16Le:
        case TextFileEncoding::Utf16Be:
            for (char16_t unit : text) appendUnit(unit, mFormat.encoding == TextFileEncoding::Utf16Be, out);
            return true;
    }
    return false;
}

void TextFileEncoder::noteAnsiBytes(std::u16string_view text, std::string_view bytes) {
    if (!looksLikeUtf8(bytes)) mAllHighBytesUtf8 = false;
    else if (utf8ToUtf16(bytes) != text) mSomeTextChangesAsUtf8 = true;
}
