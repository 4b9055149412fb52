#pragma once
// Reading a text of the model's pool into a buffer the caller keeps, without a new allocation for
// every cell.
#include "model/Table.h"

#include <cstring>
#include <string>

// Appends a text given as its stored code units (as the model reads it: up to its first zero unit)
// to out.
inline void appendStoredText(std::string_view stored, std::u16string& out) {
    const size_t begin = out.size();
    out.resize(begin + stored.size() / 2);
    if (stored.size() >= 2) std::memcpy(out.data() + begin, stored.data(), (stored.size() / 2) * 2);
    const size_t zero = out.find(u'\0', begin);
    if (zero != std::u16string::npos) out.resize(zero);
}

// Appends the text under key to out.
inline void appendPoolText(const Table& model, TextKey key, std::u16string& out) {
    appendStoredText(key ? model.bytesOf(key) : std::string_view{}, out);
}
