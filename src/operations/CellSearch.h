#pragma once
// Whether a cell holds what find looks for: the find text prepared once (lower case when case does
// not matter, escapes resolved, the pattern compiled) and tested cell by cell. One search serves one
// operation: its regular expression's step budget covers every cell the operation looks at.
#include "model/NumberText.h"
#include "operations/FindOptions.h"
#include "operations/regex/Regex.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

class Table;

class CellSearch {
public:
    enum class State { Ready, NothingToFind, BadPattern };

    explicit CellSearch(const FindOptions& options);

    State state() const { return mState; }
    // The find text after lower-casing and escapes: what the cells are compared with.
    const std::u16string& needle() const { return mNeedle; }

    // Found, NotFound, or TooComplex when the pattern has spent the operation's budget (from then
    // on every cell gives TooComplex).
    RegexResult cellMatches(const Table& model, int32_t row, int32_t col);
    // Whether a cell of this class (a number's, as NumberText classifies it, or a text's) can hold
    // the find text: an integer find text is looked for in every cell, a decimal one not in
    // integers, a text never in numbers. An empty cell holds nothing.
    bool looksIn(NumberClass cellClass) const;
    // The same verdict as cellMatches on a non-empty cell that looksIn and whose text, as the table
    // shows it, is `text` (lower-cased in place when case does not matter).
    RegexResult textMatches(std::u16string& text);
    // Whether utf8Matches can tell the verdict on a text from its UTF-8 bytes: a find text of ASCII
    // alone, not a regular expression. An ASCII unit reads as the same byte in UTF-8 and every other
    // byte as units beyond ASCII, so such a find text stands in the units where it stands in the bytes.
    bool looksInUtf8Bytes() const { return mAsciiNeedle.has_value(); }
    // The verdict of textMatches on the text that `utf8` decodes to, once looksInUtf8Bytes.
    RegexResult utf8Matches(std::string_view utf8) const;
    // Asks for the memory that looking at row `row` will read, `row` a little ahead of the rows
    // looked at now (a hint: nothing changes).
    static void prefetchRow(const Table& model, int32_t row);
    // The budget, for the replacements that the same operation makes with a regular expression.
    RegexBudget& budget() { return mBudget; }

private:
    FindOptions mOptions;
    State mState = State::Ready;
    std::u16string mNeedle;
    std::optional<std::string> mAsciiNeedle;  // the needle's bytes, when looksInUtf8Bytes
    NumberClass mClass = NumberClass::Text;
    std::optional<Regex> mRegex;
    RegexBudget mBudget;
    std::u16string mText;  // the cell's text, kept between cells so that it is not made anew for each
};
