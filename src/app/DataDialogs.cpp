// The sort-scheme result, the key-column list and the delete-duplicates choice read from their dialogs.
#include "app/DataDialogs.h"

#include "app/ListItems.h"
#include "operations/ChoiceLists.h"

int sortSchemeResult(bool ok, bool expandChecked) {
    // 0 is kept for Cancel, whatever the radio button says, so that choosing the selection only
    // needs its own value, 2.
    if (!ok) return 0;
    return expandChecked ? 1 : 2;
}

std::optional<bool> sortExpandFrom(int dialogResult) {
    // Also covers the -1 that DialogBoxParamW returns on failure.
    if (dialogResult != 1 && dialogResult != 2) return std::nullopt;
    return dialogResult == 1;
}

void setUpKeyColumnList(CheckListModel& list, const Table& model, const Selection& selection) {
    list.settings.showSuffix = false;
    list.onCheck = selectAllRule;
    // Replaces whatever the list held before; refresh follows once settings, rule and items are
    // all in place.
    list.items = toListItems(keyColumnItems(model, selection));
    list.refresh();
}

std::u16string keyColumnItemText(const CheckListItem& item) { return keyColumnText(toValueItem(item)); }

DuplicateChoice duplicateChoiceFrom(bool expandChecked, bool headerChecked, bool matchCaseChecked,
                                    const std::vector<CheckListItem>& items) {
    DuplicateChoice choice;
    choice.expand = expandChecked;
    choice.header = headerChecked;
    choice.matchCase = matchCaseChecked;
    // The list items are converted back to value items first, the form tickedColumns reads.
    choice.keyColumns = tickedColumns(toValueItems(items));
    return choice;
}
