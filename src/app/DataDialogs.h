#pragma once
// The decisions of the sort-scheme dialog (131) and the delete-duplicates dialog (148), kept apart
// from their windows.
#include "commands/Selection.h"
#include "operations/DeleteDuplicates.h"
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

// The key-column list of the delete-duplicates dialog as it opens: select all (unticked), then one
// item per column up to the last one holding anything, ticked as the selection says; no count
// suffix; ticking or unticking select all does the same to every column.
void setUpKeyColumnList(CheckListModel& list, const Table& model, const Selection& selection);
// An item's text in that list: select all, or the column's letters.
std::u16string keyColumnItemText(const CheckListItem& item);

// The choice the delete-duplicates dialog hands back when it ends with its button: the options and
// the ticked columns of its list, in column order.
DuplicateChoice duplicateChoiceFrom(bool expandChecked, bool headerChecked, bool matchCaseChecked,
                                    const std::vector<CheckListItem>& items);
