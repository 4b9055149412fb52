// Decoding UTF-8 into UTF-16 and encoding UTF-16 as UTF-8.
#include "platform/Utf.h"

#include <cstdint>

// Converts between UTF-8 and UTF-16, turning malformed input into U+FFFD instead of reporting an
// error. Decoding replaces what the output string held, while appendUtf16AsUtf8 adds to its end;
// the two functions that return a string wrap these with an empty one. No state is kept between
// calls, so a character split across two calls is not joined.
void utf8ToUtf16(std::string_view bytes, std::u16string& out) {
    // No more units than bytes: every sequence of k bytes gives at most k units (a replaced byte
    // one). The units are written in place and the string cut to them at the end.
    out.resize(bytes.size());
    char16_t* units = out.data();
    size_t written = 0;
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const size_t n = bytes.size();
    size_t i = 0;
    auto put = [&](char16_t unit) { units[written++] = unit; };
    while (i < n) {
        unsigned c = p[i];
        if (c < 0x80) {
            put(static_cast<char16_t>(c));
            ++i;
            continue;
        }
        int extra;
        uint32_t cp;
        uint32_t minimum;
        // C0, C1 and F5 to FF can begin no valid sequence, and 80 to BF only continue one, so they
        // all fall through to the replacement.
        if (c >= 0xC2 && c <= 0xDF) extra = 1, cp = c & 0x1F, minimum = 0x80;
        else if (c >= 0xE0 && c <= 0xEF) extra = 2, cp = c & 0x0F, minimum = 0x800;
        else if (c >= 0xF0 && c <= 0xF4) extra = 3, cp = c & 0x07, minimum = 0x10000;
        else {
            put(u'\uFFFD');
            ++i;
            continue;
        }
        bool ok = true;
        for (int k = 1; ok && k <= extra; ++k) {
            if (i + k >= n || (p[i + k] & 0xC0) != 0x80) ok = false;
            else cp = (cp << 6) | (p[i + k] & 0x3F);
        }
        // The minimum rejects overlong forms: E0 80 80 decodes to 0, below 0x800. Only the lead
        // byte is then skipped and the rest is examined afresh, so E2 82 41 gives U+FFFD, U+FFFD,
        // 'A'.
        if (!ok || cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            put(u'\uFFFD');
            ++i;
            continue;
        }
        if (cp >= 0x10000) {
            // Twenty bits remain, ten for each surrogate: U+1F600 leaves 0xF600, giving D83D and
            // DE00.
            cp -= 0x10000;
            put(static_cast<char16_t>(0xD800 + (cp >> 10)));
            put(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
        } else {
            put(static_cast<char16_t>(cp));
        }
        i += extra + 1;
    }
    out.resize(written);
}

std::u16string utf8ToUtf16(std::string_view bytes) {
    std::u16string out;
    utf8ToUtf16(bytes, out);
    return out;
}

void appendUtf16AsUtf8(std::u16string_view text, std::string& out) {
    for (size_t i = 0; i < text.size(); ++i) {
        uint32_t cp = text[i];
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. The extra increment passes
            // the low half, which would otherwise be replaced as unpaired.
            cp = 0x10000 + ((cp - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (cp >= 0xD800 && cp <= 0xDFFF) {
            cp = 0xFFFD;
        }
        if (cp < 0x80) {
            out.push_back(static_cast<char>(cp));
        } else if (cp < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else if (cp < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        }
    }
}

std::string utf16ToUtf8(std::u16string_view text) {
    std::string out;
    appendUtf16AsUtf8(text, out);
    return out;
}
