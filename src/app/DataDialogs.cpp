#include "app/DataDialogs.h"

#include "app/ListItems.h"
#include "operations/ChoiceLists.h"

int sortSchemeResult(bool ok, bool expandChecked) {
    if (!ok) return 0;
    return expandChecked ? 1 : 2;
}

std::optional<bool> sortExpandFrom(int dialogResult) {
    if (dialogResult != 1 && dialogResult != 2) return std::nullopt;
    return dialogResult == 1;
}

void setUpKeyColumnList(List2Model& list, const CDataCore& model, const Selection& selection) {
    list.settings.showSuffix = false;
    list.onCheck = selectAllRule;
    list.items = toListItems(keyColumnItems(model, selection));
    list.refresh();
}

std::u16string keyColumnItemText(const ListItem2& item) { return keyColumnText(toValueItem(item)); }

DuplicateChoice duplicateChoiceFrom(bool expandChecked, bool headerChecked, bool matchCaseChecked,
                                    const std::vector<ListItem2>& items) {
    DuplicateChoice choice;
    choice.expand = expandChecked;
    choice.header = headerChecked;
    choice.matchCase = matchCaseChecked;
    choice.keyColumns = tickedColumns(toValueItems(items));
    return choice;
}
