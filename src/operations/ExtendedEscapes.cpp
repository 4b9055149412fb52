// Resolving the backslash escapes of a find or replace text in the extended mode.
#include "operations/ExtendedEscapes.h"

// The output is never longer than the input, since each escape turns two characters into one.
std::u16string unescapeExtended(std::u16string_view text) {
    std::u16string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        // A backslash at the very end is copied here, which keeps the ++i below inside the text.
        if (text[i] != u'\\' || i + 1 == text.size()) {
            out.push_back(text[i]);
            continue;
        }
        // Consuming the escaped character keeps it from starting another escape: \\n gives a
        // backslash and the letter n.
        const char16_t next = text[++i];
        switch (next) {
            case u'0': out.push_back(0); break;
            case u'b': case u'B': out.push_back(8); break;
            case u'f': case u'F': out.push_back(12); break;
            case u'n': case u'N': out.push_back(10); break;
            case u'r': case u'R': out.push_back(13); break;
            case u't': case u'T': out.push_back(9); break;
            default: out.push_back(next); break;
        }
    }
    return out;
}
