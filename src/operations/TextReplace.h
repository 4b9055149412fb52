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

// Records the new text of a cell in a replace command: a script cell keeps its kind and gets the
// text as its source; any other cell takes the text with number detection.
void recordReplacement(CellEdit& command, const Table& model, int32_t row, int32_t col,
                       std::u16string_view text);
