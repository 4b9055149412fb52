// Scanning cells forward or backward for find, with wrap-around, and counting and replacing matches.
#include "operations/FindReplace.h"

#include "commands/CellEdit.h"
#include "commands/CommandHistory.h"
#include "model/LongWork.h"
#include "model/Table.h"
#include "operations/CellSearch.h"
#include "operations/ExtendedEscapes.h"
#include "operations/FindStatus.h"
#include "operations/TextReplace.h"

#include <algorithm>
#include <memory>

namespace {

enum class ScanEnd { Found, NotFound, TooComplex, Stopped };

// Visits cells in order until one matches; row and col then name it. Each row is a step of the
// work: a scan of a big table shows the progress bar, and the user may stop it.
class CellScan {
public:
    CellScan(const Table& model, CellSearch& search, LongWork& work) : mModel(model), mSearch(search), mWork(work) {}

    // Columns from..to of one row, left to right (step 1) or right to left (step -1); false stops
    // the scan.
    bool row(int32_t r, int32_t from, int32_t to, int step) {
        if (!mWork.step()) {
            mEnd = ScanEnd::Stopped;
            return false;
        }
        for (int32_t c = from; step > 0 ? c <= to : c >= to; c += step) {
            const RegexResult result = mSearch.cellMatches(mModel, r, c);
            if (result == RegexResult::NotFound) continue;
            mEnd = result == RegexResult::Found ? ScanEnd::Found : ScanEnd::TooComplex;
            mRow = r;
            mCol = c;
            return false;
        }
        return true;
    }

    ScanEnd end() const { return mEnd; }
    int32_t foundRow() const { return mRow; }
    int32_t foundCol() const { return mCol; }

private:
    const Table& mModel;
    CellSearch& mSearch;
    LongWork& mWork;
    ScanEnd mEnd = ScanEnd::NotFound;
    int32_t mRow = 0, mCol = 0;
};

// The start cell (top left of the effective range). A start beyond the table stands just after
// its last cell, so the scans visit the same cells in the same order.
void startCell(const Table& model, const Selection& selection, int32_t& row, int32_t& col) {
    const CellRange range = effectiveRange(selection, model);
    row = range.firstRow;
    // The limit is one past the last column: a forward scan then finds nothing left in the row,
    // and a backward scan begins at its last cell.
    col = std::min(range.firstCol, model.colCount());
    // With 10 rows and 5 columns, a start in row 12 becomes row 9, column 5: forward has only the
    // wrapped part left, backward begins at row 9, column 4.
    if (row > model.rowCount() - 1) {
        row = model.rowCount() - 1;
        col = model.colCount();
    }
}

void scanForward(CellScan& scan, int32_t rows, int32_t lastCol, int32_t startRow, int32_t startCol, bool wrap) {
    if (startRow < 1) return;
    // The start cell is passed over at first, so that repeating the find moves on from the match
    // it selected last.
    if (!scan.row(startRow, startCol + 1, lastCol, 1)) return;
    for (int32_t r = startRow + 1; r < rows; ++r)
        if (!scan.row(r, 1, lastCol, 1)) return;
    if (!wrap) return;
    // The wrapped part ends with the start cell itself, so a lone match there is found again. With
    // 5 rows, last column 4 and a start at row 3, column 2, the order is row 3 columns 3 to 4, row
    // 4, rows 1 and 2, then row 3 columns 1 to 2.
    for (int32_t r = 1; r <= startRow; ++r)
        if (!scan.row(r, 1, r == startRow ? std::min(startCol, lastCol) : lastCol, 1)) return;
}

// The mirror image; the wrapped part needs to reach only the start row, since the rows above it
// have been searched already.
void scanBackward(CellScan& scan, int32_t rows, int32_t lastCol, int32_t startRow, int32_t startCol, bool wrap) {
    if (startRow < 1) return;
    // The start column can be one past the last, hence the min; column 1 is the leftmost searched.
    if (!scan.row(startRow, std::min(startCol - 1, lastCol), 1, -1)) return;
    for (int32_t r = startRow - 1; r >= 1; --r)
        if (!scan.row(r, lastCol, 1, -1)) return;
    if (!wrap) return;
    // The start row is visited from its right end back to the start cell; the max keeps column 0
    // out when the start is there.
    for (int32_t r = rows - 1; r >= startRow; --r)
        if (!scan.row(r, lastCol, r == startRow ? std::max(startCol, 1) : 1, -1)) return;
}

FindOutcome patternFailure(std::u16string status) {
    FindOutcome outcome;
    outcome.ran = true;
    outcome.failed = true;
    outcome.status = std::move(status);
    return outcome;
}

// A find with a search that is ready (it may have looked at cells already in the same operation).
FindOutcome findWith(const Table& model, Selection& selection, CellSearch& search, const FindOptions& options,
                     bool forward) {
    int32_t startRow, startCol;
    startCell(model, selection, startRow, startCol);
    const int32_t rows = model.rowCount(), lastCol = model.colCount() - 1;
    LongWork work(model);
    // A wrapped scan visits the start row twice.
    work.phase(int64_t(std::max(rows, 1)), 0, 99);
    CellScan scan(model, search, work);
    if (forward)
        scanForward(scan, rows, lastCol, startRow, startCol, options.wrap);
    else
        scanBackward(scan, rows, lastCol, startRow, startCol, options.wrap);
    if (scan.end() == ScanEnd::Stopped) return {};  // the user stopped it: as if nothing had been asked
    if (scan.end() == ScanEnd::TooComplex) return patternFailure(tooComplexStatus(options.findText));
    FindOutcome outcome;
    outcome.ran = true;
    if (scan.end() == ScanEnd::NotFound) {
        outcome.status = notFoundStatus(options.findText);
        return outcome;
    }
    outcome.found = true;
    outcome.count = 1;
    outcome.status = foundStatus();
    const int32_t r = scan.foundRow(), c = scan.foundCol();
    selection = Selection{r, c, r, c, r, c};
    return outcome;
}

FindOutcome find(const Table& model, Selection& selection, const FindOptions& options, bool forward) {
    // A search is made afresh for each find, and its state is settled before any cell is scanned.
    CellSearch search(options);
    if (search.state() == CellSearch::State::NothingToFind) return {};
    if (search.state() == CellSearch::State::BadPattern) return patternFailure(badPatternStatus(options.findText));
    return findWith(model, selection, search, options, forward);
}

}  // namespace

FindOutcome findNext(const Table& model, Selection& selection, const FindOptions& options) {
    return find(model, selection, options, true);
}

FindOutcome findPrevious(const Table& model, Selection& selection, const FindOptions& options) {
    return find(model, selection, options, false);
}

FindOutcome countMatches(const Table& model, const FindOptions& options) {
    CellSearch search(options);
    if (search.state() == CellSearch::State::NothingToFind) return {};
    if (search.state() == CellSearch::State::BadPattern) return patternFailure(badPatternStatus(options.findText));
    int64_t matches = 0;
    LongWork work(model);
    work.phase(std::max(model.rowCount() - 1, 0), 0, 99);
    for (int32_t r = 1; r < model.rowCount(); ++r) {
        if (!work.step()) return {};  // the user stopped it: as if nothing had been asked
        CellSearch::prefetchRow(model, r);
        for (int32_t c = 1; c < model.colCount(); ++c) {
            const RegexResult result = search.cellMatches(model, r, c);
            if (result == RegexResult::TooComplex) return patternFailure(tooComplexStatus(options.findText));
            matches += result == RegexResult::Found;
        }
    }
    FindOutcome outcome;
    outcome.ran = true;
    outcome.count = matches;
    outcome.status = countStatus(matches);
    return outcome;
}

// Replaces in the start cell if that cell matches, then finds the next match. When the start cell
// doesn't match, the call only moves the selection, and the following call replaces there.
ReplaceOutcome replaceNext(Table& model, CommandHistory& manager, Selection& selection, const FindOptions& options) {
    ReplaceOutcome outcome;
    CellSearch search(options);
    if (search.state() == CellSearch::State::NothingToFind) return outcome;
    // Only the extended mode resolves escapes here; in the other modes the replacement goes to
    // TextReplace as typed.
    const std::u16string replacement =
        options.mode == FindMode::Extended ? unescapeExtended(options.replaceText) : options.replaceText;
    const TextReplace replace(search.needle(), replacement, options);
    // The search and the replacement each report on their pattern, and both must be usable before
    // a cell is read.
    if (search.state() == CellSearch::State::BadPattern || !replace.patternCompiles()) {
        outcome.replace = outcome.find = patternFailure(badPatternStatus(options.findText));
        return outcome;
    }
    int32_t row, col;
    startCell(model, selection, row, col);
    const RegexResult startMatches = search.cellMatches(model, row, col);
    std::u16string newText;
    // The new text is worked out before any command exists, so giving up as too complex leaves the
    // table and the history as they were. When the start cell has no match, its result is carried
    // over unchanged.
    const RegexResult replaced =
        startMatches == RegexResult::Found ? replace.replace(model.getText(row, col), newText, search.budget())
                                           : startMatches;
    if (startMatches == RegexResult::TooComplex || replaced == RegexResult::TooComplex) {
        outcome.replace = outcome.find = patternFailure(tooComplexStatus(options.findText));
        return outcome;
    }
    outcome.replace.ran = true;
    // On a locked table found stays true while count keeps its initial value; the find below still
    // runs.
    outcome.replace.found = startMatches == RegexResult::Found;
    if (outcome.replace.found && !isEditLocked(model)) {
        // The command is built while selection still names the start cell, before findWith moves
        // it.
        auto command = std::make_unique<CellEdit>(model, selection);
        if (replaced == RegexResult::Found) recordReplacement(*command, model, row, col, newText);
        manager.execute(std::move(command));
        outcome.replace.count = 1;
    }
    // This must follow the edit: a wrapped scan ends at the start cell and has to test its new
    // text. It can still fail as too complex after the replacement is done, which is why the two
    // outcomes are kept apart.
    outcome.find = findWith(model, selection, search, options, true);
    outcome.replace.status = outcome.replace.found ? replacedStatus(outcome.replace.count)
                                                   : replaceNotFoundStatus(options.findText);
    return outcome;
}
