/*
 * Turns UTF-16 text into bytes of the file's encoding, appended to the caller's buffer. For ANSI
 * it also tracks whether those bytes could be mistaken for UTF-8: each converted text is checked
 * by itself, and the findings gather in two flags that this code moves one way only. The byte
 * order mark is handed out separately; the append methods here do not add it.
 */
#include "files/TextFileEncoder.h"

#include "platform/Platform.h"
#include "platform/Utf.h"

namespace {
// Bytes after a UTF-8 lead byte, counted loosely (old five- and six-byte forms included) so that
// anything a reader might still take for UTF-8 counts as UTF-8 here.
int followingBytes(unsigned char lead) {
    // Expects a lead of 0xC0 or more, which the caller has made sure of; 0xC0 and 0xC1 count as
    // two-byte leads too.
    if (lead < 0xE0) return 1;
    if (lead < 0xF0) return 2;
    if (lead < 0xF8) return 3;
    if (lead < 0xFC) return 4;
    return 5;
}

bool looksLikeUtf8(std::string_view bytes) {
    const auto* b = reinterpret_cast<const unsigned char*>(bytes.data());
    for (size_t i = 0, n = bytes.size(); i < n;) {
        if (b[i] < 0x80) {
            ++i;
            continue;
        }
        if (b[i] < 0xC0) return false;
        const size_t extra = static_cast<size_t>(followingBytes(b[i]));
        // A sequence cut off by the end fails before its bytes are read: for E4 B8, extra is 2 and
        // 0 + 2 >= 2.
        if (i + extra >= n) return false;
        for (size_t k = 1; k <= extra; ++k)
            if ((b[i + k] & 0xC0) != 0x80) return false;
        i += extra + 1;
    }
    return true;
}

void appendUnit(char16_t unit, bool bigEndian, std::string& out) {
    const char high = static_cast<char>(unit >> 8);
    const char low = static_cast<char>(unit & 0xFF);
    // U+4E2D goes out as 4E 2D in big-endian order, 2D 4E otherwise.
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
    switch (mFormat.encoding) {
        case TextFileEncoding::Ansi: {
            const size_t start = out.size();
            if (!platform::appendUtf16AsAnsiExactly(text, out)) return false;
            // Only this text's bytes are checked, from start on; once one text has failed the
            // check, later ones skip it.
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
