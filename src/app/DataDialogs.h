#pragma once
// The decisions of the sort-scheme dialog (131) and the delete-duplicates dialog (148), kept apart
// from their windows.
#include "commands/Selection.h"
#include "operations/DeleteDuplicates.h"
#include "operations/SortPlan.h"
#include "view/CheckListModel.h"

#include <optional>
#include <string>
#include <vector>

class Table;

// Sort scheme: OK ends the dialog with 1 when "expand the selection" is checked, 2 otherwise;
// Cancel with 0.
int sortSchemeResult(bool ok, bool expandChecked);
// Whether the sort takes whole rows; nothing when the dialog was cancelled.
std::optional<bool> sortExpandFrom(int dialogResult);

// What the sort-scheme dialog asks about a one-column sort, and what the rows say about a header.
struct SortQuestion {
    bool asksExpand = false;           // other columns hold data in these rows: take them along?
    bool headerWithExpand = false;     // a header is found when whole rows move
    bool headerWithoutExpand = false;  // and when the column moves alone
};
SortQuestion sortQuestion(const Table& model, const Selection& selection);

// The choice in the sort-scheme dialog as the user makes it: expand starts checked when it is asked
// (and is off when it is not); the header box shows what the rows say for the expand chosen until
// the user ticks or unticks it, and from then on what the user said.
class SortSchemeChoice {
public:
    explicit SortSchemeChoice(const SortQuestion& question) : mQuestion(question), mExpand(question.asksExpand) {}

    bool asksExpand() const { return mQuestion.asksExpand; }
    bool expand() const { return mExpand; }
    bool header() const;
    SortHeader sortHeader() const { return header() ? SortHeader::Present : SortHeader::Absent; }

    void chooseExpand(bool expand) { mExpand = expand && mQuestion.asksExpand; }
    void chooseHeader(bool header) { mHeader = header; }

private:
    SortQuestion mQuestion;
    bool mExpand;
    std::optional<bool> mHeader;  // the user's own answer
};

// The key-column list of the delete-duplicates dialog as it opens: select all (ticked when every
// column is), then one item per column up to the last one holding anything, ticked as the
// selection says; no count suffix; ticking or unticking select all does the same to every column.
void setUpKeyColumnList(CheckListModel& list, const Table& model, const Selection& selection);
// An item's text in that list: select all, or the column's letters.
std::u16string keyColumnItemText(const CheckListItem& item);
// The same with the header's name beside the letters: the first line of the column's text in
// headerRow (none for a headerRow of 0, when the header box is not ticked).
std::u16string keyColumnItemText(const CheckListItem& item, const Table& model, int32_t headerRow);

// The choice the delete-duplicates dialog hands back when it ends with its button: the options and
// the ticked columns of its list, in column order.
DuplicateChoice duplicateChoiceFrom(bool expandChecked, bool headerChecked, bool matchCaseChecked,
                                    const std::vector<CheckListItem>& items);
