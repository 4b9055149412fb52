// Replacing every match of a regular expression, with the ECMAScript replacement format.
#include "operations/regex/Regex.h"

namespace {

// Builds a copy of a text in which each match, from left to right and without overlap, gives way
// to an expanded replacement. The budget is granted once for the whole text, then each round
// searches, copies the stretch before the match and expands the format from that match's groups.
// What follows the last match is copied at the end.
bool isDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

void appendGroup(const RegexMatch& match, size_t group, std::u16string_view text, std::u16string& out) {
    // A group that took no part adds nothing.
    if (match.matched(group)) out.append(text.substr(size_t(match.begin(group)), size_t(match.end(group) - match.begin(group))));
}

// The replacement for one match; $n and $nn name a group only when it exists.
void appendSubstitution(const RegexMatch& match, size_t groups, std::u16string_view text,
                        std::u16string_view replacement, std::u16string& out) {
    const size_t begin = size_t(match.begin()), end = size_t(match.end());
    for (size_t i = 0; i < replacement.size(); ++i) {
        const char16_t c = replacement[i];
        // A dollar sign at the very end has nothing to introduce and is copied.
        if (c != u'$' || i + 1 == replacement.size()) {
            out.push_back(c);
            continue;
        }
        const char16_t next = replacement[i + 1];
        if (next == u'$') {
            out.push_back(u'$');
            ++i;
        } else if (next == u'&') {
            out.append(text.substr(begin, end - begin));
            ++i;
        } else if (next == u'`') {
            out.append(text.substr(0, begin));
            ++i;
        } else if (next == u'\'') {
            out.append(text.substr(end));
            ++i;
        } else if (isDigit(next)) {
            const size_t one = size_t(next - u'0');
            if (i + 2 < replacement.size() && isDigit(replacement[i + 2])) {
                // Two digits are tried before one. With 12 groups "$12" is group 12; with 3 it is
                // group 1 followed by a plain '2'. "$01" is group 1.
                const size_t two = one * 10 + size_t(replacement[i + 2] - u'0');
                if (two >= 1 && two <= groups) {
                    appendGroup(match, two, text, out);
                    i += 2;
                    continue;
                }
            }
            if (one >= 1 && one <= groups) {
                appendGroup(match, one, text, out);
                ++i;
            } else {
                // Only the dollar sign is written; the digit comes round as an ordinary unit, so
                // "$0" stays "$0".
                out.push_back(u'$');
            }
        } else {
            out.push_back(u'$');
        }
    }
}

}  // namespace

RegexResult replaceAllMatches(const Regex& regex, std::u16string_view text, std::u16string_view replacement,
                              std::u16string& out, RegexBudget& budget) {
    // text and replacement are views and must not point into out, which is emptied here and grows
    // below.
    out.clear();
    regex.earnFor(text, budget);
    RegexMatch match;
    size_t copied = 0;  // text before this has been copied or replaced
    size_t from = 0;
    bool any = false;
    while (from <= text.size()) {
        // The whole text is passed with an offset, so ^ and word boundaries still see what lies
        // before from.
        const RegexResult result = regex.searchFrom(text, from, match, budget);
        // out then holds only the part built so far.
        if (result == RegexResult::TooComplex) return result;
        if (result == RegexResult::NotFound) break;
        any = true;
        const size_t begin = size_t(match.begin()), end = size_t(match.end());
        out.append(text.substr(copied, begin - copied));
        appendSubstitution(match, regex.groupCount(), text, replacement, out);
        // An empty pattern on "ab" with "-" matches at 0, 1 and 2 and gives "-a-b-"; from then
        // becomes 3, which ends the loop.
        copied = end;
        // After an empty match the search moves on by one unit, which is then copied as it is.
        from = end > begin ? end : end + 1;
    }
    out.append(text.substr(copied));
    return any ? RegexResult::Found : RegexResult::NotFound;
}
