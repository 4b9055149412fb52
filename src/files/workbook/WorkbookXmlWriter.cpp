// Escaping texts for XML text and attributes with entities and _xHHHH_ escapes, and decoding those.
#include "files/workbook/WorkbookXmlWriter.h"

#include "platform/Utf.h"

namespace workbook {

namespace {

// Turns UTF-16 text into escaped UTF-8 for XML, and undoes the _xHHHH_ escapes when text is read
// back. Both append functions run the same loop and differ in one flag, which adds the double
// quote, tab and line feed to what is escaped. That loop and the decoder share one test for an
// escape, so the writer guards exactly those underscores that the decoder would otherwise take for
// one. Entities are not decoded here.
int hexValue(char16_t c) {
    if (c >= u'0' && c <= u'9') return c - u'0';
    if (c >= u'a' && c <= u'f') return c - u'a' + 10;
    if (c >= u'A' && c <= u'F') return c - u'A' + 10;
    return -1;
}

// "_xHHHH_" at position i: its character, or -1.
int escapeAt(std::u16string_view text, size_t i) {
    // The length test comes first, as it makes the reads up to i + 6 valid. The x must be lower
    // case, while the digits may be either case.
    if (i + 7 > text.size() || text[i] != u'_' || text[i + 1] != u'x' || text[i + 6] != u'_') return -1;
    int value = 0;
    for (size_t k = 2; k < 6; ++k) {
        const int digit = hexValue(text[i + k]);
        if (digit < 0) return -1;
        value = value * 16 + digit;
    }
    return value;
}

void appendEscape(unsigned code, std::string& out) {
    static const char kHex[] = "0123456789ABCDEF";
    out += "_x";
    for (int shift = 12; shift >= 0; shift -= 4) out.push_back(kHex[(code >> shift) & 0xF]);
    out.push_back('_');
}

// Characters XML 1.0 does not allow in a document.
bool notAllowed(char16_t c) { return (c < 0x20 && c != u'\t' && c != u'\n' && c != u'\r') || c == 0xFFFE || c == 0xFFFF; }

void appendEscaped(std::u16string_view text, std::string& out, bool attribute) {
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        switch (c) {
            case u'&': out += "&amp;"; continue;
            case u'<': out += "&lt;"; continue;
            case u'>': out += "&gt;"; continue;
            case u'\r': out += "&#13;"; continue;
            case u'"':
                if (attribute) {
                    out += "&quot;";
                    continue;
                }
                break;
            case u'\t':
            case u'\n':
                if (attribute) {
                    out += c == u'\t' ? "&#9;" : "&#10;";
                    continue;
                }
                break;
            case u'_':
                // Escaping just the underscore is enough: "_x0041_" is written as "_x005F_x0041_",
                // and the decoder turns the first seven characters into "_" and copies "x0041_" as
                // it stands.
                if (escapeAt(text, i) >= 0) {
                    appendEscape(u'_', out);
                    continue;
                }
                break;
            default: break;
        }
        // Characters that left the switch by break arrive here, an ordinary underscore and an
        // unescaped tab among them.
        if (notAllowed(c)) {
            appendEscape(c, out);
        } else if (c < 0x80) {
            out.push_back(static_cast<char>(c));
        } else {
            // A surrogate pair goes whole; a lone surrogate becomes U+FFFD.
            const bool pair = c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF;
            appendUtf16AsUtf8(text.substr(i, pair ? 2 : 1), out);
            if (pair) ++i;
        }
    }
}

}  // namespace

void appendXmlText(std::u16string_view text, std::string& out) { appendEscaped(text, out, false); }

void appendXmlAttribute(std::u16string_view text, std::string& out) { appendEscaped(text, out, true); }

bool needsSpacePreserved(std::u16string_view text) {
    auto space = [](char16_t c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r'; };
    return !text.empty() && (space(text.front()) || space(text.back()));
}

void decodeEscapedCharacters(std::u16string& text) {
    if (text.find(u"_x") == std::u16string::npos) return;
    std::u16string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const int value = escapeAt(text, i);
        if (value >= 0) {
            out.push_back(static_cast<char16_t>(value));
            // With the loop's own step this passes all seven units, so a decoded underscore cannot
            // start another escape.
            i += 6;
        } else {
            out.push_back(text[i]);
        }
    }
    text = std::move(out);
}

}  // namespace workbook
