#pragma once
// The decisions of the sort-scheme dialog (131) and the delete-duplicates dialog (148), kept apart
// from their windows.
#include "operations/CDeleteDuplicate.h"
#include "operations/FilterValues.h"

#include <optional>
#include <vector>

// Sort scheme: OK ends the dialog with 1 when "expand the selection" is checked, 2 otherwise;
// Cancel with 0.
int sortSchemeResult(bool ok, bool expandChecked);
// Whether the sort takes whole rows; nothing when the dialog was cancelled.
std::optional<bool> sortExpandFrom(int dialogResult);

// The select-all rule of the key-column list: ticking or unticking the first item does the same to
// every item; any other item changes only itself.
void applySelectAllRule(std::vector<ValueItem>& items, size_t changed);

// The choice the delete-duplicates dialog hands back when it ends with its button.
DuplicateChoice duplicateChoiceFrom(bool expandChecked, bool headerChecked, bool matchCaseChecked,
                                    const std::vector<ValueItem>& items);
