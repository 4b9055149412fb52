#pragma once
// 数据 → 比较…: the decisions of comparing the open table with another file, kept apart from the
// window. The window asks for the file and the key columns; this reads the file, compares, leaves
// the marks and tells the summary. Neither the open table nor the file changes.
#include "operations/TableCompare.h"
#include "view/CheckListModel.h"

#include <string>
#include <vector>

class ComparisonMarks;
class Prompts;
class Table;

inline constexpr std::u16string_view kCompareCaption = u"比较";

// The summary the message box shows after a comparison.
std::u16string comparisonSummaryText(const ComparisonSummary& summary);
// The key-column list of the compare dialog as it opens: select all, then one item per column up
// to the last one holding anything, none ticked (rows pair by number unless the user ticks keys).
void setUpCompareKeyList(CheckListModel& list, const Table& model);
// An item's text in that list: the column's letters and the text of its first row, its header.
std::u16string compareKeyItemText(const CheckListItem& item, const Table& model);
// The key columns ticked in the key-column list (none: rows pair by their number).
std::vector<int32_t> compareKeyColumnsFrom(const std::vector<CheckListItem>& items);

// Reads `path` (its progress and stop are the open table's), compares the open table with it by
// `keyColumns` and marks the result. A file that does not open is told and leaves the marks as they
// were; a stopped read or comparison tells nothing. True when marked: the window shows the marks,
// then tells the summary (tellComparison).
bool compareWithFile(const Table& model, const std::u16string& path, const std::vector<int32_t>& keyColumns,
                     ComparisonMarks& marks, Prompts& prompts);
void tellComparison(const ComparisonMarks& marks, Prompts& prompts);
