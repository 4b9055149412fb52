#pragma once
// The replacement inside one cell's text, in the three find modes.
#include "operations/FindOptions.h"
#include "operations/regex/Regex.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

class CellEdit;
class Table;

class TextReplace {
public:
    // needle and replacement as the operation prepared them (escapes already resolved). A regular
    // expression is compiled here, ignoring case unless the options match it.
    TextReplace(std::u16string needle, std::u16string replacement, const FindOptions& options);

    bool patternCompiles() const { return mOptions.mode != FindMode::Regex || mRegex.has_value(); }

    // Whether a cell's text is one to replace: the whole text or a part of it, by the options.
    // A regular expression spends from the operation's budget; the other modes ignore it.
    RegexResult matches(std::u16string_view text, RegexBudget& budget) const;
    // The new text of a cell (Found), or NotFound when the text does not hold the needle.
    RegexResult replace(std::u16string_view text, std::u16string& out, RegexBudget& budget) const;

private:
    std::u16string mNeedle;
    std::u16string mReplacement;
    FindOptions mOptions;
    std::optional<Regex> mRegex;
};

// The new text of one value in a replace all: the options' whole-cell rule, the empty text that never
// matches, and the numbers a needle cannot occur in. One per operation: its budget covers every text
// it looks at.
class ValueReplace {
public:
    ValueReplace(const TextReplace& replace, const FindOptions& options, std::u16string_view needle);

    // Whether the text of a number can hold the needle: finite numbers read as digits, '.' and '-',
    // the others as "nan", "inf" or "-inf".
    bool mayMatchNumber(bool finite) const { return finite ? mFiniteMayMatch : mNonFiniteMayMatch; }
    // out gets the new text when the text matches; false when the pattern gave up.
    bool replaceText(std::u16string_view text, std::optional<std::u16string>& out);
    const RegexBudget& budget() const { return mBudget; }

private:
    const TextReplace& mReplace;
    bool mWholeCell;
    bool mFiniteMayMatch;
    bool mNonFiniteMayMatch;
    RegexBudget mBudget;
};

// Records the new text of a cell in a replace command: a script cell keeps its kind and gets the
// text as its source; any other cell takes the text with number detection.
void recordReplacement(CellEdit& command, const Table& model, int32_t row, int32_t col,
                       std::u16string_view text);
