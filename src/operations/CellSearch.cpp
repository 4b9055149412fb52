// Preparing the find text once and testing one cell's value against it.
#include "operations/CellSearch.h"

#include "model/Table.h"
#include "operations/ExtendedEscapes.h"
#include "platform/AsciiCase.h"
#include "platform/Utf.h"

CellSearch::CellSearch(const FindOptions& options) : mOptions(options) {
    if (options.findText.empty()) {
        // The early return leaves the needle and its byte form unset, so the matching methods test
        // the state before they touch either.
        mState = State::NothingToFind;
        return;
    }
    mNeedle = options.matchCase ? options.findText : asciiLowerText(options.findText);
    if (options.mode == FindMode::Extended) mNeedle = unescapeExtended(mNeedle);
    // Taken from the needle after its escapes are resolved, since looksIn compares this class with
    // the cell's.
    mClass = classifyNumber(mNeedle);
    if (options.mode == FindMode::Regex) {
        // Case is handled by lower-casing the pattern along with the text.
        mRegex = Regex::compile(mNeedle, false);
        // Without this state an uncompiled pattern would fall through in textMatches to a plain
        // search for the pattern's own characters.
        if (!mRegex) mState = State::BadPattern;
    } else if (isAscii(std::u16string_view(mNeedle))) {
        mAsciiNeedle.emplace(mNeedle.begin(), mNeedle.end());
    }
}

RegexResult CellSearch::cellMatches(const Table& model, int32_t row, int32_t col) {
    if (mState != State::Ready) return RegexResult::NotFound;
    const CellRecord& record = model.cellAt(row, col);
    // This must come before the class is chosen: an empty record is no number and would pass for a
    // text.
    if (record.isAllZero()) return RegexResult::NotFound;
    const NumberClass cellClass = record.kind() == CellKind::Integer ? NumberClass::Integer
                                  : record.isNumber()                ? NumberClass::Decimal
                                                                     : NumberClass::Text;
    if (!looksIn(cellClass)) return RegexResult::NotFound;
    model.textInto(row, col, mText);
    return textMatches(mText);
}

bool CellSearch::looksIn(NumberClass cellClass) const {
    if (mClass == NumberClass::Text) return cellClass == NumberClass::Text;
    // A find text of 1.5 skips the integer 15 but is looked for in the decimal 21.5 and in the
    // text v1.5.
    if (mClass == NumberClass::Decimal) return cellClass != NumberClass::Integer;
    return true;
}

RegexResult CellSearch::textMatches(std::u16string& text) {
    if (mState != State::Ready) return RegexResult::NotFound;
    // Only the text is lowered here, because the constructor already lowered the find text.
    if (!mOptions.matchCase)
        for (char16_t& c : text) c = asciiLower(c);
    const std::u16string_view view = text;
    if (mRegex) return mOptions.wholeCell ? mRegex->matchWhole(view, mBudget) : mRegex->search(view, mBudget);
    const bool found = mOptions.wholeCell ? view == mNeedle : view.find(mNeedle) != std::u16string_view::npos;
    return found ? RegexResult::Found : RegexResult::NotFound;
}

RegexResult CellSearch::utf8Matches(std::string_view utf8) const {
    if (mState != State::Ready) return RegexResult::NotFound;
    // Requires looksInUtf8Bytes: the optional is read without a test, and a regular expression
    // leaves it unset.
    const std::string_view needle = *mAsciiNeedle;
    // Checks no bounds itself, so callers make sure that the whole needle fits from this position
    // on.
    auto sameAt = [&](size_t at) {
        for (size_t i = 0; i < needle.size(); ++i)
            if (asciiLower(utf8[at + i]) != needle[i]) return false;
        return true;
    };
    bool found;
    if (mOptions.wholeCell)
        found = mOptions.matchCase ? utf8 == needle : utf8.size() == needle.size() && sameAt(0);
    else if (mOptions.matchCase)
        found = utf8.find(needle) != std::string_view::npos;
    else {
        found = false;
        // Adding the needle's length on the left avoids an unsigned subtraction that would wrap
        // when the needle is longer than the text. For ab in xAb, position 0 fails and position 1
        // matches.
        for (size_t at = 0; !found && at + needle.size() <= utf8.size(); ++at) found = sameAt(at);
    }
    return found ? RegexResult::Found : RegexResult::NotFound;
}

void CellSearch::prefetchRow(const Table& model, int32_t row) {
    // The pool's slots of a row far enough ahead to have come in, then the entries of a nearer one
    // whose slots have.
    constexpr int32_t kSlotsAhead = 16, kEntriesAhead = 8;
    // With 100 rows, row 83 asks for the slots of row 99 and later rows ask for none. When rows
    // are visited in turn, a row's slots are requested eight rows before its entries.
    if (row + kSlotsAhead < model.rowCount()) model.prefetchRowTexts(row + kSlotsAhead);
    if (row + kEntriesAhead < model.rowCount()) model.prefetchRowTextEntries(row + kEntriesAhead);
}
