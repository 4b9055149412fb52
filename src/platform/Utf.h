#pragma once
// UTF-8 ⇄ UTF-16, the same in every build. Invalid UTF-8 becomes U+FFFD, one per bad byte.
#include <string>
#include <string_view>

void utf8ToUtf16(std::string_view bytes, std::u16string& out);
std::u16string utf8ToUtf16(std::string_view bytes);
// Unpaired surrogates become U+FFFD.
void appendUtf16AsUtf8(std::u16string_view text, std::string& out);
std::string utf16ToUtf8(std::u16string_view text);

inline bool isAscii(std::string_view bytes) {
    for (unsigned char c : bytes)
        if (c >= 0x80) return false;
    return true;
}

inline bool isAscii(std::u16string_view text) {
    for (char16_t c : text)
        if (c >= 0x80) return false;
    return true;
}
