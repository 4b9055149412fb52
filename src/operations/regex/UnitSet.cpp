// Adding and complementing code unit ranges, and the digit, word and space sets of the class escapes.
#include "operations/regex/RegexProgram.h"

#include <algorithm>

// Keeps a set of UTF-16 code units in two forms: a sorted list of disjoint ranges, and a bitmap of
// the units below kAsciiUnits. add() updates both, so complement() and makeSet() build their
// results through it, and containsBeyondAscii() relies on the sorted order for its search. The
// digit, word and space sets are built on first use and then shared by reference.
void UnitSet::markAscii(char16_t first, char16_t last) {
    for (uint32_t unit = first; unit <= last && unit < kAsciiUnits; ++unit) ascii[unit / 64] |= uint64_t(1) << (unit % 64);
}

void UnitSet::add(char16_t first, char16_t last) {
    if (first > last) std::swap(first, last);
    markAscii(first, last);
    std::vector<std::pair<char16_t, char16_t>> merged;
    merged.reserve(ranges.size() + 1);
    bool placed = false;
    // One pass keeps the list sorted and disjoint. With 30–39 and 61–66 (hex) present, adding
    // 3A–40 folds in the first range, as 39 + 1 is not below 3A, and puts 30–40 before 61–66.
    for (const auto& range : ranges) {
        // Ranges that overlap or touch the new one fold into it.
        if (uint32_t(range.second) + 1 < first) {
            merged.push_back(range);
        } else if (uint32_t(last) + 1 < range.first) {
            if (!placed) merged.emplace_back(first, last);
            placed = true;
            merged.push_back(range);
        } else {
            first = std::min(first, range.first);
            last = std::max(last, range.second);
        }
    }
    if (!placed) merged.emplace_back(first, last);
    ranges = std::move(merged);
}

UnitSet UnitSet::complement() const {
    UnitSet result;
    // 32 bits wide, so that after a range ending at 0xFFFF it holds 0x10000 and the last step adds
    // nothing. An empty set gives 0–0xFFFF.
    uint32_t next = 0;
    for (const auto& [first, last] : ranges) {
        if (first > next) result.add(char16_t(next), char16_t(first - 1));
        next = uint32_t(last) + 1;
    }
    if (next <= 0xFFFF) result.add(char16_t(next), char16_t(0xFFFF));
    return result;
}

bool UnitSet::containsBeyondAscii(char16_t unit) const {
    // Few ranges in practice; a binary search keeps large classes quick too.
    auto it = std::upper_bound(ranges.begin(), ranges.end(), unit,
                               [](char16_t u, const std::pair<char16_t, char16_t>& r) { return u < r.first; });
    // The search finds the first range starting above unit, so only the one before it can hold
    // unit.
    return it != ranges.begin() && unit <= std::prev(it)->second;
}

namespace {
UnitSet makeSet(std::initializer_list<std::pair<char16_t, char16_t>> ranges) {
    UnitSet set;
    for (const auto& [first, last] : ranges) set.add(first, last);
    return set;
}
}  // namespace

const UnitSet& digitUnits() {
    static const UnitSet set = makeSet({{u'0', u'9'}});
    return set;
}

const UnitSet& wordUnits() {
    static const UnitSet set = makeSet({{u'0', u'9'}, {u'A', u'Z'}, {u'_', u'_'}, {u'a', u'z'}});
    return set;
}

// WhiteSpace and LineTerminator of ECMAScript.
const UnitSet& spaceUnits() {
    static const UnitSet set = makeSet({{0x09, 0x0D},
                                        {0x20, 0x20},
                                        {0xA0, 0xA0},
                                        {0x1680, 0x1680},
                                        {0x2000, 0x200A},
                                        {0x2028, 0x2029},
                                        {0x202F, 0x202F},
                                        {0x205F, 0x205F},
                                        {0x3000, 0x3000},
                                        {0xFEFF, 0xFEFF}});
    return set;
}

// Must accept the same units as wordUnits().
bool isWordUnit(char16_t unit) {
    return (unit >= u'0' && unit <= u'9') || (unit >= u'A' && unit <= u'Z') || (unit >= u'a' && unit <= u'z') ||
           unit == u'_';
}

bool isLineTerminator(char16_t unit) { return unit == 0x0A || unit == 0x0D || unit == 0x2028 || unit == 0x2029; }
