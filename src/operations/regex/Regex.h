#pragma once
// ECMAScript regular expressions over UTF-16 text, matched code unit by code unit.
//
// The engine is our own, so every build gives the same results: the standard library's regex has
// no traits for char16_t, and wchar_t is 16 bits wide on Windows but 32 bits elsewhere. It
// backtracks like the ECMAScript matcher (same priorities, same captures) over an explicit stack,
// so a long text cannot overflow the call stack, and every search spends from a step budget, so a
// pattern that backtracks catastrophically ends with TooComplex instead of running for ages.
//
// Supported: alternation, groups (capturing, (?:…), lookahead (?=…) and (?!…)), the quantifiers
// * + ? {n} {n,} {n,m} and their lazy forms, ^ $ \b \B, . (any unit but a line terminator),
// classes [...] with ranges and \d \D \w \W \s \S (a dash next to one of these is itself, as web
// browsers read it), the escapes \t \n \v \f \r \0 (never before a digit) \cX \xHH \uHHHH,
// backreferences \1…\99 and identity escapes. Ignoring case folds the ASCII letters only.
#include "operations/regex/RegexProgram.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

enum class RegexResult { Found, NotFound, TooComplex };

// The matcher steps that every search of one operation (a count, a replace all, a find across the
// cells) spends from, so that the operation as a whole, not each cell, has a limit.
//
// Each look at a text earns steps in proportion to the text's length and the pattern's size: a
// pattern whose cost grows with the text (a bounded number of tries per start position) never runs
// out, over however many cells. What a text leaves unspent is carried over up to a fixed allowance,
// which absorbs the odd expensive cell; a pattern that backtracks catastrophically spends it on the
// first texts it meets and the operation ends with TooComplex within a fraction of a second, never
// after one allowance per cell.
//
// Counting steps rather than time gives the same result on every machine, build and load.
class RegexBudget {
public:
    // Steps that may be carried over from one text to the next (and a fresh budget's store):
    // about a tenth of a second of matching.
    static constexpr uint64_t kAllowance = 10'000'000;
    // Steps a text earns per code unit (one more for its end) and per instruction of the compiled
    // pattern. A search that tries a few steps from each start takes well under 10 (foo: 0.3, a+b
    // over a run of 30 a's: 7); one that runs to the text's end from every start without a match,
    // such as .*foo, takes about a fifth of the text's length, so it keeps within its share on texts
    // of up to about 300 units and leans on the allowance beyond.
    static constexpr uint64_t kStepsPerUnitAndInstruction = 64;

    void earn(uint64_t steps) {
        if (mExhausted) return;
        mLeft = std::min(mLeft, kAllowance) + steps;
    }
    // One step; false once the budget is spent (and from then on).
    bool spend() {
        if (mLeft == 0) {
            mExhausted = true;
            return false;
        }
        --mLeft;
        return true;
    }
    // The same as that many single steps, at once.
    bool spend(uint64_t steps) {
        if (mLeft >= steps) {
            mLeft -= steps;
            return true;
        }
        mLeft = 0;
        mExhausted = true;
        return false;
    }
    bool exhausted() const { return mExhausted; }
    // Whether what is left is at least a fresh budget's store: from here on the budget spends and
    // gives up exactly as a fresh one would.
    bool asGoodAsFresh() const { return !mExhausted && mLeft >= kAllowance; }

private:
    uint64_t mLeft = kAllowance;
    bool mExhausted = false;
};

// Where a match and its groups lie: group g spans [slots[2g], slots[2g+1]); -1 = did not take part.
struct RegexMatch {
    std::vector<int32_t> slots;

    int32_t begin(size_t group = 0) const { return slots[2 * group]; }
    int32_t end(size_t group = 0) const { return slots[2 * group + 1]; }
    bool matched(size_t group) const { return 2 * group + 1 < slots.size() && slots[2 * group] >= 0; }
};

// How a pattern is run. Straight patterns (no alternation, quantifier, lookahead or back reference:
// each try runs every instruction at most once) go a way of their own that spends exactly the steps
// the backtracker would; Backtracking sends every pattern through the backtracker, so that tests
// can hold the two ways to the same results and the same steps.
enum class RegexRunner { Best, Backtracking };

class Regex {
public:
    // nullopt when the pattern does not compile; error then says why.
    static std::optional<Regex> compile(std::u16string_view pattern, bool ignoreCase, std::string* error = nullptr,
                                        RegexRunner runner = RegexRunner::Best);

    // Whether the text holds a match, and whether the whole text matches. Each is one look at the
    // text: the budget first earns the text's share, then the search spends from it.
    RegexResult search(std::u16string_view text, RegexBudget& budget) const;
    RegexResult matchWhole(std::u16string_view text, RegexBudget& budget) const;

    // The share of the budget that one look at a text earns.
    void earnFor(std::u16string_view text, RegexBudget& budget) const;
    // The leftmost match starting at or after `from`, spending from the budget without earning:
    // one of several searches in a look at the text whose share the caller has earned.
    RegexResult searchFrom(std::u16string_view text, size_t from, RegexMatch& match, RegexBudget& budget) const;

    // The same with a budget of their own, for a single search.
    RegexResult search(std::u16string_view text, size_t from, RegexMatch& match) const;
    RegexResult search(std::u16string_view text) const;
    RegexResult matchWhole(std::u16string_view text) const;

    size_t groupCount() const { return mProgram.groups; }
    // Whether the pattern goes the straight way (see RegexRunner).
    bool runsStraight() const { return mStraight; }

private:
    static constexpr uint32_t kUnitCount = 0x10000;
    Regex(RegexProgram program, RegexRunner runner);
    bool mayStartWith(char16_t unit) const { return mStartUnits[unit / 64] >> (unit % 64) & 1; }
    bool skipRefusedStarts(std::u16string_view text, size_t& start, RegexBudget& budget) const;
    RegexResult searchStraight(std::u16string_view text, size_t from, RegexMatch& match, RegexBudget& budget) const;

    RegexProgram mProgram;
    bool mStraight = false;
    // For a pattern that begins by testing one unit: the units that pass that test, one bit each
    // (empty for any other pattern). Starts at other units are passed by without a try.
    std::vector<uint64_t> mStartUnits;
};

// The text with every match replaced (empty matches included, as String.prototype.replace with a
// global pattern does). The replacement follows the ECMAScript format: $$ a dollar sign, $& the
// match, $` the text before it, $' the text after it, $1…$99 a group (empty when it did not take
// part; a number beyond the groups stays as written). out is only complete when Found or NotFound.
// All the searches are one look at the text for the budget.
RegexResult replaceAllMatches(const Regex& regex, std::u16string_view text, std::u16string_view replacement,
                              std::u16string& out, RegexBudget& budget);
