// Preparing the find text once and testing one cell's value against it.
#include "operations/CellSearch.h"

#include "model/Table.h"
#include "operations/ExtendedEscapes.h"
#include "platform/AsciiCase.h"

CellSearch::CellSearch(const FindOptions& options) : mOptions(options) {
    if (options.findText.empty()) {
        mState = State::NothingToFind;
        return;
    }
    mNeedle = options.matchCase ? options.findText : asciiLowerText(options.findText);
    if (options.mode == FindMode::Extended) mNeedle = unescapeExtended(mNeedle);
    mClass = classifyNumber(mNeedle);
    if (options.mode == FindMode::Regex) {
        // Case is handled by lower-casing the pattern along with the text.
        mRegex = Regex::compile(mNeedle, false);
        if (!mRegex) mState = State::BadPattern;
    }
}

RegexResult CellSearch::cellMatches(const Table& model, int32_t row, int32_t col) {
    if (mState != State::Ready) return RegexResult::NotFound;
    const CellRecord& record = model.cellAt(row, col);
    if (record.isAllZero()) return RegexResult::NotFound;
    const bool isNumber = record.isNumber();
    // An integer find text is looked for in every cell; a decimal one not in integers; a text
    // never in numbers.
    if (mClass == NumberClass::Text && isNumber) return RegexResult::NotFound;
    if (mClass == NumberClass::Decimal && record.kind() == CellKind::Integer) return RegexResult::NotFound;
    model.textInto(row, col, mText);
    if (!mOptions.matchCase)
        for (char16_t& c : mText) c = asciiLower(c);
    const std::u16string_view text = mText;
    if (mRegex) return mOptions.wholeCell ? mRegex->matchWhole(text, mBudget) : mRegex->search(text, mBudget);
    const bool found = mOptions.wholeCell ? text == mNeedle : text.find(mNeedle) != std::u16string_view::npos;
    return found ? RegexResult::Found : RegexResult::NotFound;
}

void CellSearch::prefetchRow(const Table& model, int32_t row) {
    // The pool's slots of a row far enough ahead to have come in, then the entries of a nearer one
    // whose slots have.
    constexpr int32_t kSlotsAhead = 16, kEntriesAhead = 8;
    if (row + kSlotsAhead < model.rowCount()) model.prefetchRowTexts(row + kSlotsAhead);
    if (row + kEntriesAhead < model.rowCount()) model.prefetchRowTextEntries(row + kEntriesAhead);
}
