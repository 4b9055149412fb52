// Matching and replacing inside a cell's text in the normal, extended and regular expression modes.
#include "operations/TextReplace.h"

#include "commands/CellEdit.h"
#include "model/Table.h"
#include "operations/CaseMatching.h"
#include "platform/AsciiCase.h"

TextReplace::TextReplace(std::u16string needle, std::u16string replacement, const FindOptions& options)
    : mNeedle(std::move(needle)), mReplacement(std::move(replacement)), mOptions(options) {
    // The pattern is read from mNeedle because the needle parameter has been moved from by now. A
    // pattern that does not compile leaves mRegex empty, which patternCompiles reports.
    if (options.mode == FindMode::Regex) mRegex = Regex::compile(mNeedle, !options.matchCase);
}

RegexResult TextReplace::matches(std::u16string_view text, RegexBudget& budget) const {
    if (mOptions.mode == FindMode::Regex) {
        if (!mRegex) return RegexResult::NotFound;
        return mOptions.wholeCell ? mRegex->matchWhole(text, budget) : mRegex->search(text, budget);
    }
    const bool found = mOptions.wholeCell ? textsEqual(text, mNeedle, mOptions.matchCase)
                                          : findText(text, mNeedle, mOptions.matchCase) != std::u16string_view::npos;
    return found ? RegexResult::Found : RegexResult::NotFound;
}

// The regular expression branch does not look at wholeCell, so a caller with that option asks
// matches first, as replaceText does. The text must not be a view into out, which is written while
// text is still being read.
RegexResult TextReplace::replace(std::u16string_view text, std::u16string& out, RegexBudget& budget) const {
    if (mOptions.mode == FindMode::Regex) {
        if (!mRegex) return RegexResult::NotFound;
        return replaceAllMatches(*mRegex, text, mReplacement, out, budget);
    }
    if (mOptions.wholeCell) {
        if (!textsEqual(text, mNeedle, mOptions.matchCase)) return RegexResult::NotFound;
        out = mReplacement;
        return RegexResult::Found;
    }
    size_t at = findText(text, mNeedle, mOptions.matchCase);
    // An empty needle is turned away here, since the loop below advances by the needle's length
    // and would have no progress to rely on.
    if (mNeedle.empty() || at == std::u16string_view::npos) return RegexResult::NotFound;
    // Left to right, occurrences do not overlap.
    out.assign(text.substr(0, at));
    // Each round appends the replacement and then the text up to the next occurrence, or to the
    // end after the last one. Replacing "aa" by "b" in "aaa" matches at 0, searches on from 2 and
    // gives "ba".
    while (at != std::u16string_view::npos) {
        out.append(mReplacement);
        const size_t next = at + mNeedle.size();
        at = findText(text, mNeedle, mOptions.matchCase, next);
        out.append(text.substr(next, (at == std::u16string_view::npos ? text.size() : at) - next));
    }
    return RegexResult::Found;
}

namespace {
// A quick test that can only rule a needle out: "1e5" fails for finite numbers because of the "e",
// while "--" passes although no number holds it. Case is ignored even when the options match it,
// so true means no more than maybe. A regular expression is not judged by its characters.
bool mayOccurIn(const FindOptions& options, std::u16string_view needle, std::u16string_view alphabet) {
    if (options.mode == FindMode::Regex) return true;
    for (char16_t c : needle) {
        if (alphabet.find(asciiLower(c)) == std::u16string_view::npos) return false;
    }
    return true;
}
}  // namespace

// The TextReplace is kept by reference and must outlive this object. Both number tests are worked
// out once here, so mayMatchNumber costs only a look at a flag.
ValueReplace::ValueReplace(const TextReplace& replace, const FindOptions& options, std::u16string_view needle)
    : mReplace(replace), mWholeCell(options.wholeCell),
      mFiniteMayMatch(mayOccurIn(options, needle, u"0123456789.-")),
      mNonFiniteMayMatch(mayOccurIn(options, needle, u"nafi-")) {}

// There are three outcomes: true with out set is a new text, true with out empty means no match,
// and false means the expression was too complex. Resetting out first keeps a previous value's
// text from passing for this one's.
bool ValueReplace::replaceText(std::u16string_view text, std::optional<std::u16string>& out) {
    out.reset();
    if (text.empty()) return true;
    std::u16string replaced;
    RegexResult result = RegexResult::Found;
    if (mWholeCell) result = mReplace.matches(text, mBudget);
    if (result == RegexResult::Found) result = mReplace.replace(text, replaced, mBudget);
    if (result == RegexResult::TooComplex) return false;
    if (result == RegexResult::Found) out = std::move(replaced);
    return true;
}

void recordReplacement(CellEdit& command, const Table& model, int32_t row, int32_t col,
                       std::u16string_view text) {
    const CellRecord& cell = model.cellAt(row, col);
    // A script whose new source reads "12" must stay a script, so it is recorded with its kind and
    // does not go through the parsing that other cells get.
    if (cell.isScript())
        command.addTextChange(row, col, firstKeyOf(text), text, cell.kind());
    else
        command.addParsedChange(row, col, text);
}
