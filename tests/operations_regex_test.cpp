// The regular expressions: ECMAScript matches and groups, case folding, failures and replacement.
#include "TestFiles.h"
#include "operations/regex/Regex.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace {

// Puts patterns through compile and then through search, matchWhole or replaceAllMatches, and
// compares the outcome with tables of expected texts. Patterns and subjects are mostly written as
// UTF-8 and converted to UTF-16 first, because match positions count UTF-16 units; groupsOf cuts
// the matched spans out of the subject and converts them back. A pattern can fail in two ways that
// the tests keep apart: compile gives no value and an error text, or a compiled pattern gives up
// on a subject with TooComplex. The later tests cover that limit and very long subjects.
Regex compiled(const std::string& pattern, bool ignoreCase = false) {
    std::string error;
    std::optional<Regex> regex = Regex::compile(u16(pattern), ignoreCase, &error);
    EXPECT_TRUE(regex.has_value()) << pattern << ": " << error;
    // EXPECT_TRUE does not stop the test, so a pattern that failed to compile is replaced by the
    // empty pattern and the caller still gets a usable Regex. This relies on the empty pattern
    // compiling.
    return regex ? std::move(*regex) : *Regex::compile(u"", false);
}

// The match and each group as text, "-" for a group that did not take part; empty when no match.
std::vector<std::string> groupsOf(const std::string& pattern, const std::string& text, bool ignoreCase = false) {
    const Regex regex = compiled(pattern, ignoreCase);
    // The match holds positions, not text, so the converted subject is kept in a variable for the
    // substr calls below.
    const std::u16string subject = u16(text);
    RegexMatch match;
    // TooComplex ends here as well as NotFound, so an expected empty list stands for either.
    if (regex.search(subject, 0, match) != RegexResult::Found) return {};
    std::vector<std::string> groups;
    // Group 0 is the whole match, hence <= groupCount(). "(a)\1" on "xaab" has one group and
    // yields two entries: "aa" from 1 to 3, then "a".
    for (size_t g = 0; g <= regex.groupCount(); ++g)
        groups.push_back(match.matched(g) ? u8(subject.substr(size_t(match.begin(g)), size_t(match.end(g) - match.begin(g))))
                                          : "-");
    return groups;
}

struct SearchCase {
    std::string pattern, text;
    // An empty match is not an empty list: "x*" on "abc" matches nothing at position 0 and gives
    // one entry, "".
    std::vector<std::string> groups;  // empty: no match
};

TEST(Regex, FindsTheMatchesAndGroupsThatEcmaScriptGives) {
    // Alternatives are tried from left to right, and the longest match is not sought.
    // "(aa|aabaac|ba|b|c)*" on "aabaac" takes "aa", then "ba", then finds no alternative for "ac",
    // so it stops at "aaba" although the second alternative covers the whole text. A lookahead is
    // not re-entered once it has succeeded: "(?=(a+))a*b\1" on "baaabac" fails at 1 with "aaa" and
    // at 2 with "aa", and matches at 3 with "a". A group set inside a negative lookahead stays
    // unset afterwards, and a back reference to it matches the empty text.
    const std::vector<SearchCase> cases = {
        {"a+", "baaa", {"aaa"}},
        {"x*", "abc", {""}},
        {"a{2,3}", "aaaa", {"aaa"}},
        {"a{2,3}?", "aaaa", {"aa"}},
        {"a[a-z]{2,4}", "abcdefghi", {"abcde"}},
        {"a[a-z]{2,4}?", "abcdefghi", {"abc"}},
        {"(a|ab)(c|bcd)(d*)", "abcd", {"abcd", "a", "bcd", ""}},
        {"(aa|aabaac|ba|b|c)*", "aabaac", {"aaba", "ba"}},
        // Captures inside a quantified group start over with every iteration.
        {"(z)((a+)?(b+)?(c))*", "zaacbbbcac", {"zaacbbbcac", "z", "ac", "a", "-", "c"}},
        {"(?:(a)|b)+", "ab", {"ab", "-"}},
        // An iteration that matches nothing ends a loop once its minimum is reached.
        {"(a*)*", "b", {"", "-"}},
        {"(a*)+", "b", {"", ""}},
        {"(?=(a+))a*b\\1", "baaabac", {"aba", "a"}},
        {"(.*?)a(?!(a+)b\\2c)\\2(.*)", "baaabaac", {"baaabaac", "ba", "-", "abaac"}},
        {"(a)\\1", "xaab", {"aa", "a"}},
        {"\\1(a)", "a", {"a", "a"}},
        {"\\bfoo\\b", "a foo b", {"foo"}},
        {"\\Boo", "foo", {"oo"}},
        {"[^a-c]+", "abcxyz", {"xyz"}},
        {"[\\d-]+", "a1-2b", {"1-2"}},
        {"[a\\-z]+", "q-az", {"-az"}},
        {"[]a]", "ba", {}},
        {"[^]", "\n", {"\n"}},
        {"\\d+\\.\\d*", "pi 3.14", {"3.14"}},
        {"\\s\\S", "a\t b", {" b"}},
        {"\\w+", "¡hola_1!", {"hola_1"}},
        {"a.c", "a\nc", {}},
        {"\\u4e2d\\x41", "中A", {"中A"}},
        {"\\cJ", "a\nb", {"\n"}},
        {"^ab|cd$", "xabcd", {"cd"}},
        {"a{,2}", "a{,2}", {"a{,2}"}},
        {"a}", "a}", {"a}"}},
        {"\\q\\/", "q/", {"q/"}},
        // UTF-16 code units: a character outside the BMP is two units in every build.
        {"^.$", "😀", {}},
        {"^..$", "😀", {"😀"}},
        {"\\ud83d", "😀", {"\xed\xa0\xbd"}},
    };
    for (const SearchCase& c : cases) {
        SCOPED_TRACE(c.pattern + " on " + c.text);
        if (c.pattern == "\\ud83d") {
            // A lone surrogate cannot be written as UTF-8; check the span instead.
            RegexMatch match;
            // ASSERT rather than EXPECT, so the positions are read only after a match was found.
            ASSERT_EQ(compiled(c.pattern).search(u16(c.text), 0, match), RegexResult::Found);
            EXPECT_EQ(match.begin(), 0);
            // The emoji is two units long; the match covers the first alone, from 0 to 1.
            EXPECT_EQ(match.end(), 1);
            continue;
        }
        EXPECT_EQ(groupsOf(c.pattern, c.text), c.groups);
    }
}

// Folding has to reach classes, plain letters and back references alike, which is why each has a
// line here. Letters outside ASCII keep their case even with the flag set.
TEST(Regex, IgnoringCaseFoldsAsciiLettersOnly) {
    EXPECT_EQ(groupsOf("[a-z]+", "xABCy", true), std::vector<std::string>{"xABCy"});
    EXPECT_EQ(groupsOf("ABC", "abc", true), std::vector<std::string>{"abc"});
    // The group captures "a", and the back reference then accepts "A", so the comparison with
    // captured text folds too.
    EXPECT_EQ(groupsOf("(a)\\1", "aA", true), (std::vector<std::string>{"aA", "a"}));
    EXPECT_EQ(groupsOf("ä", "Ä", true), std::vector<std::string>{});
    EXPECT_EQ(groupsOf("[A-Z]", "abc"), std::vector<std::string>{});
}

// matchWhole must not settle for the first way to match. With "a|ab" on "ab" the first alternative
// ends at 1, short of the end, so the second has to be tried. "a+" on "aab" would be found by a
// search, but cannot cover the final "b".
TEST(Regex, WholeTextMatchBacktracksIntoAlternatives) {
    EXPECT_EQ(compiled("a|ab").matchWhole(u"ab"), RegexResult::Found);
    EXPECT_EQ(compiled("a+").matchWhole(u"aaa"), RegexResult::Found);
    EXPECT_EQ(compiled("a+").matchWhole(u"aab"), RegexResult::NotFound);
    EXPECT_EQ(compiled("").matchWhole(u""), RegexResult::Found);
}

// Covers unbalanced brackets, quantifiers with nothing to repeat or stacked on another, reversed
// ranges and bounds such as "a{3,2}", and a back reference to a group that does not exist. Compare
// "a{,2}" and "a}" in the table of matches, which do compile and stand for their own characters.
TEST(Regex, InvalidPatternsDoNotCompile) {
    for (const char* pattern : {"(", ")", "a)", "[a", "*a", "a**", "+", "a{2}{3}", "[z-a]", "\\", "(?<a)", "a{3,2}",
                                "(a)\\2", "^*", "a|*", "(?", "[\\1]", "a{100001}"}) {
        // Declared inside the loop, so a message left by an earlier pattern cannot satisfy the
        // check that the error is not empty.
        std::string error;
        EXPECT_FALSE(Regex::compile(u16(pattern), false, &error).has_value()) << pattern;
        EXPECT_FALSE(error.empty()) << pattern;
    }
}

// Refused means that the pattern does not compile; NoMatch means that it compiles and the search
// finds nothing.
enum class Outcome { Match, NoMatch, Refused };

struct ClassCase {
    // Held as UTF-16 strings so that a NUL can be part of the text. A u"\0" literal converted to a
    // string would end at the NUL and be empty, so the rows build it with std::u16string(1,
    // u'\0').
    std::u16string pattern, text;
    Outcome expected;
};

// Dashes beside class escapes and \0 before a digit, as JavaScript's RegExp (without the u flag)
// reads the classes; \0 followed by a digit is refused as with the u flag, since \1 is always a
// back reference here and never an octal escape.
TEST(Regex, DashesBesideClassEscapesAndNulEscapesFollowEcmaScript) {
    using enum Outcome;
    // A dash makes a range only between two single units. "[a-c-e]" is the range a to c, then a
    // dash, then e, so "d" is outside. In "[--a]" the first dash is the lower end of a range up to
    // "a", and "0" lies between them in code order.
    const std::vector<ClassCase> cases = {
        // The dash after \d is itself, and a stays single: no range a-c.
        {u"[\\d-a-c]", u"-", Match},
        {u"[\\d-a-c]", u"5", Match},
        {u"[\\d-a-c]", u"a", Match},
        {u"[\\d-a-c]", u"c", Match},
        {u"[\\d-a-c]", u"b", NoMatch},
        {u"[\\d-a-c]", u"x", NoMatch},
        {u"[\\W-a-c]", u"b", NoMatch},
        {u"[\\W-a-c]", u"c", Match},
        {u"[\\D-a]", u"5", NoMatch},
        // A class escape after the dash.
        {u"[a-\\d]", u"a", Match},
        {u"[a-\\d]", u"-", Match},
        {u"[a-\\d]", u"7", Match},
        {u"[a-\\d]", u"b", NoMatch},
        {u"[\\d-\\w-x]", u"-", Match},
        {u"[\\d-\\w-x]", u"x", Match},
        {u"[\\d-\\w-x]", u"!", NoMatch},
        {u"[\\S-\\s]", u"-", Match},
        {u"[\\w-z]", u"-", Match},
        {u"[\\w-z]", u"_", Match},
        {u"[\\w-z]", u"z", Match},
        {u"[\\w-z]", u" ", NoMatch},
        {u"[\\s-]", u"-", Match},
        {u"[\\s-]", u" ", Match},
        {u"[\\s-]", u"a", NoMatch},
        // Ranges between units still work, a dash included.
        {u"[a-c]", u"b", Match},
        {u"[a-c]", u"d", NoMatch},
        {u"[a-c-e]", u"d", NoMatch},
        {u"[a-c-e]", u"-", Match},
        {u"[--a]", u"0", Match},
        {u"[\\x30-\\x39]", u"4", Match},
        // \0 is NUL unless a digit follows, in a class or out of one.
        {u"\\0", std::u16string(1, u'\0'), Match},
        {u"\\0", u"0", NoMatch},
        {u"[\\0]", std::u16string(1, u'\0'), Match},
        {u"\\0a", std::u16string(1, u'\0') + u"a", Match},
        {u"\\01", u"\x01", Refused},
        {u"\\00", std::u16string(1, u'\0'), Refused},
        {u"\\09", std::u16string(1, u'\0') + u"9", Refused},
        {u"[\\01]", u"\x01", Refused},
    };
    for (const ClassCase& c : cases) {
        SCOPED_TRACE(u8(c.pattern) + " on " + u8(c.text));
        std::string error;
        const std::optional<Regex> regex = Regex::compile(c.pattern, false, &error);
        // The text of a refused row plays no part: the pattern must fail to compile and must leave
        // a message.
        if (c.expected == Refused) {
            EXPECT_FALSE(regex.has_value());
            EXPECT_FALSE(error.empty());
            continue;
        }
        // Has to stop the test on failure, since the next line dereferences regex.
        ASSERT_TRUE(regex.has_value()) << error;
        EXPECT_EQ(regex->search(c.text), c.expected == Match ? RegexResult::Found : RegexResult::NotFound);
    }
}

// Each pattern can divide the same letters in a huge number of ways and then misses its last
// character. For "(a+)+b" a run of 40 letters splits into groups in 2 to the power 39 ways from
// the first position alone. The search must stop with TooComplex, which is neither Found nor
// NotFound.
TEST(Regex, CatastrophicBacktrackingGivesUpQuickly) {
    const auto start = std::chrono::steady_clock::now();
    const std::u16string as(40, u'a');
    EXPECT_EQ(compiled("(a+)+b").search(as), RegexResult::TooComplex);
    EXPECT_EQ(compiled("(x+x+)+y").matchWhole(std::u16string(30, u'x')), RegexResult::TooComplex);
    EXPECT_EQ(compiled("(a|aa)*c").search(as), RegexResult::TooComplex);
    // The limit covers the three calls together. The steady clock is used because changes to the
    // system time do not move it.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));
}

// The text is 200,000 units long and "(a|b)*" goes round once for each unit. A matcher that called
// itself for each iteration would need a call stack of that depth.
TEST(Regex, LongTextsNeedNoDeepCallStack) {
    std::u16string text;
    for (int i = 0; i < 100000; ++i) text += u"ab";
    EXPECT_EQ(compiled("(a|b)*$").matchWhole(text), RegexResult::Found);
    EXPECT_EQ(compiled("(?:ab)*c").search(text + u"c"), RegexResult::Found);
}

struct ReplaceCase {
    std::string pattern, text, replacement, expected;
};

TEST(Regex, ReplaceAllFollowsTheEcmaScriptReplacementFormat) {
    // "x*" on "abc" matches the empty text at 0, 1, 2 and 3, hence four dashes around the letters.
    // "a*" on "aaa" matches the three letters and then the empty text at the end, hence two. With
    // a single group, "$10" is read as "$1" followed by "0", while "$3" and "$0" name no group and
    // stay as written. A group that took no part inserts nothing.
    const std::vector<ReplaceCase> cases = {
        {"a", "banana", "$&$&", "baanaanaa"},
        {"(\\w+)\\s(\\w+)", "John Smith", "$2 $1", "Smith John"},
        {"x*", "abc", "-", "-a-b-c-"},
        {"a*", "aaa", "-", "--"},
        {"b", "abc", "[$`|$']", "a[a|c]c"},
        {"b", "abc", "$$", "a$c"},
        {"(b)", "abc", "$3", "a$3c"},
        {"(b)", "abc", "$10", "ab0c"},
        {"(b)", "abc", "$01", "abc"},
        {"(b)", "abc", "$0", "a$0c"},
        {"(x)?b", "abc", "[$1]", "a[]c"},
        {"b", "abc", "$", "a$c"},
        {"z", "abc", "Q", "abc"},
    };
    for (const ReplaceCase& c : cases) {
        SCOPED_TRACE(c.pattern + " in " + c.text + " by " + c.replacement);
        std::u16string out;
        // Output and budget are new for each row, so nothing carries over from the row before.
        RegexBudget budget;
        replaceAllMatches(compiled(c.pattern), u16(c.text), u16(c.replacement), out, budget);
        EXPECT_EQ(u8(out), c.expected);
    }
}

}  // namespace
