#pragma once
// Texts compared and found with or without telling the ASCII cases apart, as find, filter and
// dedupe match them.
#include "platform/AsciiCase.h"

#include <cstddef>
#include <string>
#include <string_view>

// Whether a and b are equal, with or without telling the ASCII cases apart.
inline bool unitsEqual(char16_t a, char16_t b, bool matchCase) {
    return a == b || (!matchCase && asciiLower(a) == asciiLower(b));
}

inline bool textsEqual(std::u16string_view a, std::u16string_view b, bool matchCase) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (!unitsEqual(a[i], b[i], matchCase)) return false;
    return true;
}

// Whether needle stands in text at position at.
inline bool occursAt(std::u16string_view text, size_t at, std::u16string_view needle, bool matchCase) {
    return at <= text.size() && needle.size() <= text.size() - at &&
           textsEqual(text.substr(at, needle.size()), needle, matchCase);
}

// The first position at or after from where needle occurs, or npos.
inline size_t findText(std::u16string_view text, std::u16string_view needle, bool matchCase, size_t from = 0) {
    if (matchCase) return text.find(needle, from);
    if (needle.size() > text.size()) return std::u16string_view::npos;
    for (size_t at = from; at + needle.size() <= text.size(); ++at)
        if (occursAt(text, at, needle, false)) return at;
    return std::u16string_view::npos;
}
