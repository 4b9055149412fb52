#pragma once
// Letter case as this program sees it: only the ASCII letters A–Z and a–z have a case.
#include <string>
#include <string_view>

inline char16_t asciiLower(char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c - u'A' + u'a') : c; }
inline char16_t asciiUpper(char16_t c) { return c >= u'a' && c <= u'z' ? char16_t(c - u'a' + u'A') : c; }
inline char asciiLower(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }
inline char asciiUpper(char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; }

inline std::u16string asciiLowerText(std::u16string_view text) {
    std::u16string lower(text);
    for (char16_t& c : lower) c = asciiLower(c);
    return lower;
}

inline std::string asciiLowerText(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) c = asciiLower(c);
    return lower;
}

// True when text ends with the suffix, given in lower case, whatever the case of text's letters.
inline bool endsWithAsciiNoCase(std::u16string_view text, std::u16string_view lowerSuffix) {
    if (text.size() < lowerSuffix.size()) return false;
    const size_t offset = text.size() - lowerSuffix.size();
    for (size_t i = 0; i < lowerSuffix.size(); ++i)
        if (asciiLower(text[offset + i]) != lowerSuffix[i]) return false;
    return true;
}
