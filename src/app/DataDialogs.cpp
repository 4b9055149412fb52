#include "app/DataDialogs.h"

#include "operations/ChoiceLists.h"

int sortSchemeResult(bool ok, bool expandChecked) {
    if (!ok) return 0;
    return expandChecked ? 1 : 2;
}

std::optional<bool> sortExpandFrom(int dialogResult) {
    if (dialogResult != 1 && dialogResult != 2) return std::nullopt;
    return dialogResult == 1;
}

void applySelectAllRule(std::vector<ValueItem>& items, size_t changed) {
    if (changed != 0 || items.empty()) return;
    for (ValueItem& item : items) item.checked = items.front().checked;
}

DuplicateChoice duplicateChoiceFrom(bool expandChecked, bool headerChecked, bool matchCaseChecked,
                                    const std::vector<ValueItem>& items) {
    DuplicateChoice choice;
    choice.expand = expandChecked;
    choice.header = headerChecked;
    choice.matchCase = matchCaseChecked;
    choice.keyColumns = tickedColumns(items);
    return choice;
}
