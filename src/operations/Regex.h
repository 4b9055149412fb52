#pragma once
// ECMAScript regular expressions over UTF-16 text, matched code unit by code unit.
//
// The engine is our own, so every build gives the same results: the standard library's regex has
// no traits for char16_t, and wchar_t is 16 bits wide on Windows but 32 bits elsewhere. It
// backtracks like the ECMAScript matcher (same priorities, same captures) over an explicit stack,
// so a long text cannot overflow the call stack, and every search has a step budget, so a pattern
// that backtracks catastrophically ends with TooComplex instead of running for ages.
//
// Supported: alternation, groups (capturing, (?:…), lookahead (?=…) and (?!…)), the quantifiers
// * + ? {n} {n,} {n,m} and their lazy forms, ^ $ \b \B, . (any unit but a line terminator),
// classes [...] with ranges and \d \D \w \W \s \S, the escapes \t \n \v \f \r \0 \cX \xHH \uHHHH,
// backreferences \1…\99 and identity escapes. Ignoring case folds the ASCII letters only.
#include "operations/RegexProgram.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

enum class RegexResult { Found, NotFound, TooComplex };

// Where a match and its groups lie: group g spans [slots[2g], slots[2g+1]); -1 = did not take part.
struct RegexMatch {
    std::vector<int32_t> slots;

    int32_t begin(size_t group = 0) const { return slots[2 * group]; }
    int32_t end(size_t group = 0) const { return slots[2 * group + 1]; }
    bool matched(size_t group) const { return 2 * group + 1 < slots.size() && slots[2 * group] >= 0; }
};

class Regex {
public:
    // Steps one search may take before it gives up with TooComplex.
    static constexpr uint64_t kStepBudget = 20'000'000;

    // nullopt when the pattern does not compile; error then says why.
    static std::optional<Regex> compile(std::u16string_view pattern, bool ignoreCase, std::string* error = nullptr);

    // The leftmost match starting at or after `from`.
    RegexResult search(std::u16string_view text, size_t from, RegexMatch& match) const;
    RegexResult search(std::u16string_view text) const;
    // Whether the whole text matches.
    RegexResult matchWhole(std::u16string_view text) const;

    size_t groupCount() const { return mProgram.groups; }

private:
    explicit Regex(RegexProgram program) : mProgram(std::move(program)) {}

    RegexProgram mProgram;
};

// The text with every match replaced (empty matches included, as String.prototype.replace with a
// global pattern does). The replacement follows the ECMAScript format: $$ a dollar sign, $& the
// match, $` the text before it, $' the text after it, $1…$99 a group (empty when it did not take
// part; a number beyond the groups stays as written). out is only complete when Found or NotFound.
RegexResult replaceAllMatches(const Regex& regex, std::u16string_view text, std::u16string_view replacement,
                              std::u16string& out);
