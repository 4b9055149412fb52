// Setting a word's colour, and looking up a key's colour (a missing key is added as black).
#include "editor/KeywordTable.h"

void KeywordTable::set(std::u16string_view word, uint32_t colour) {
    auto it = mColours.find(word);
    if (it != mColours.end())
        it->second = colour;
    else
        mColours.emplace(std::u16string(word), colour);
}

uint32_t KeywordTable::colourOf(std::u16string_view key) {
    auto it = mColours.find(key);
    if (it == mColours.end()) it = mColours.emplace(std::u16string(key), rgb(0, 0, 0)).first;
    return it->second;
}
