#pragma once
// Reading a text of the model's pool into a buffer the caller keeps, without a new allocation for
// every cell.
#include "model/Table.h"

#include <cstring>
#include <string>

// Appends a text given as its stored code units and terminator (as the model reads it: every unit
// but the terminator, zero units in the text included) to out.
inline void appendStoredText(std::string_view stored, std::u16string& out) {
    const size_t begin = out.size();
    const size_t units = TextPool::textUnitsOf(stored);
    out.resize(begin + units);
    if (units) std::memcpy(out.data() + begin, stored.data(), units * 2);
}

// Appends the text under key to out.
inline void appendPoolText(const Table& model, TextKey key, std::u16string& out) {
    appendStoredText(key ? model.bytesOf(key) : std::string_view{}, out);
}
