#pragma once
// The compiled form of a regular expression: a small instruction list for the backtracking matcher.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// A set of UTF-16 code units as sorted, non-overlapping inclusive ranges.
struct UnitSet {
    std::vector<std::pair<char16_t, char16_t>> ranges;
    // The ASCII units of the ranges, one bit each: most texts are mostly ASCII, and a bit is quicker
    // to test than the ranges are to search.
    uint64_t ascii[2] = {0, 0};

    void add(char16_t first, char16_t last);
    void addSet(const UnitSet& other) {
        for (const auto& [first, last] : other.ranges) add(first, last);
    }
    UnitSet complement() const;
    bool contains(char16_t unit) const {
        if (unit < kAsciiUnits) return ascii[unit / 64] >> (unit % 64) & 1;
        return containsBeyondAscii(unit);
    }

private:
    static constexpr char16_t kAsciiUnits = 128;
    void markAscii(char16_t first, char16_t last);
    bool containsBeyondAscii(char16_t unit) const;
};

// The class escapes of ECMAScript: \d, \w and \s (the white space and line terminator units).
const UnitSet& digitUnits();
const UnitSet& wordUnits();
const UnitSet& spaceUnits();
bool isWordUnit(char16_t unit);
bool isLineTerminator(char16_t unit);

enum class RegexOp : uint8_t {
    Unit,         // a: the code unit
    AnyUnit,      // any unit but a line terminator
    Set,          // a: index into sets; negate: the complement
    Split,        // try a first, then b
    Jump,         // a: target
    Save,         // a: capture slot
    ResetGroups,  // a…b: capture slots that a new iteration of a quantifier starts without
    Mark,         // a: register that remembers where an iteration began
    Progress,     // a: register; fails when the iteration consumed nothing
    LineStart,
    LineEnd,
    WordBoundary,  // negate: \B
    BackReference, // a: group
    Look,          // lookahead: the body follows; a: the instruction after its LookEnd; negate: (?!…)
    LookEnd,
    Match,
};

struct RegexInstruction {
    RegexOp op;
    bool negate = false;
    int32_t a = 0;
    int32_t b = 0;
};

struct RegexProgram {
    std::vector<RegexInstruction> code;
    std::vector<UnitSet> sets;
    size_t groups = 0;     // capturing groups, group 0 (the whole match) not counted
    size_t registers = 0;  // for the Mark and Progress pairs
    bool ignoreCase = false;
};

// Compiles a pattern; false with a reason when it is not a valid expression.
bool compileRegex(std::u16string_view pattern, bool ignoreCase, RegexProgram& program, std::string& error);
