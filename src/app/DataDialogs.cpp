// The sort-scheme result and header box, the key-column list and the delete-duplicates choice read
// from their dialogs.
#include "app/DataDialogs.h"

#include "app/ListItems.h"
#include "model/Table.h"
#include "operations/ChoiceLists.h"
#include "operations/SortRows.h"

// Packs the dialog's two answers into one number: 0 for cancelled, 1 for sorting with the data
// beside the selection, 2 for the selection alone. sortExpandFrom unpacks it.
int sortSchemeResult(bool ok, bool expandChecked) {
    if (!ok) return 0;
    return expandChecked ? 1 : 2;
}

std::optional<bool> sortExpandFrom(int dialogResult) {
    // Anything but 1 and 2 means no sort, which covers 0 for a cancelled dialog.
    if (dialogResult != 1 && dialogResult != 2) return std::nullopt;
    return dialogResult == 1;
}

SortQuestion sortQuestion(const Table& model, const Selection& selection) {
    SortQuestion question;
    question.asksExpand = sortFindsDataBeside(model, selection);
    // Both header answers are worked out in advance, so header() can follow a change of the expand
    // choice without reading the table again.
    question.headerWithExpand = sortFindsHeader(model, selection, true);
    question.headerWithoutExpand = sortFindsHeader(model, selection, false);
    return question;
}

bool SortSchemeChoice::header() const {
    // A header choice that has been set wins over the detected one, whichever way expand stands.
    if (mHeader) return *mHeader;
    return mExpand ? mQuestion.headerWithExpand : mQuestion.headerWithoutExpand;
}

void setUpKeyColumnList(CheckListModel& list, const Table& model, const Selection& selection) {
    list.settings.showSuffix = false;
    list.onCheck = selectAllRule;
    list.items = toListItems(keyColumnItems(model, selection));
    list.refresh();
}

std::u16string keyColumnItemText(const CheckListItem& item) { return keyColumnText(toValueItem(item)); }

std::u16string keyColumnItemText(const CheckListItem& item, const Table& model, int32_t headerRow) {
    // An item's row holds a column number in this list, hence its place as the column in getText.
    // Without a header row, or for an item that stands for no column, the plain text is used.
    if (headerRow <= 0 || item.row <= 0) return keyColumnItemText(item);
    const std::u16string header = model.getText(headerRow, item.row);
    return keyColumnText(toValueItem(item), shownText(header, false));
}

DuplicateChoice duplicateChoiceFrom(bool expandChecked, bool headerChecked, bool matchCaseChecked,
                                    const std::vector<CheckListItem>& items) {
    DuplicateChoice choice;
    choice.expand = expandChecked;
    choice.header = headerChecked;
    choice.matchCase = matchCaseChecked;
    choice.keyColumns = tickedColumns(toValueItems(items));
    return choice;
}
