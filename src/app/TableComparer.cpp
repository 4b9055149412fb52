// Comparing the open table with a file: reading it beside the table, the comparison, its summary.
#include "app/TableComparer.h"

#include "app/DataDialogs.h"
#include "app/ListItems.h"
#include "app/Prompts.h"
#include "files/TableFiles.h"
#include "model/LongWork.h"
#include "model/Table.h"
#include "operations/ChoiceLists.h"
#include "view/ComparisonMarks.h"
#include "texts/UiText.h"

namespace {
constexpr std::u16string_view kOpenFailed = u"打开文件失败：";
constexpr std::u16string_view kFailureCaption = u"Tabvane";

// Decimal digits and the minus sign are ASCII, so widening each char gives the right UTF-16 text.
std::u16string number(int64_t n) {
    const std::string digits = std::to_string(n);
    return std::u16string(digits.begin(), digits.end());
}
}  // namespace

std::u16string comparisonSummaryText(const ComparisonSummary& s) {
    if (s == ComparisonSummary{}) return uiText(u"两个表格相同。");
    std::u16string text = uiText(u"改动的行：") + number(s.rowsChanged) + uiText(u"，增加的行：") + number(s.rowsAdded) +
                          uiText(u"，删除的行：") + number(s.rowsRemoved) + uiText(u"，改动的单元格：") +
                          number(s.cellsChanged) + uiText(u"。");
    if (s.duplicateKeyRows > 0) text += uiText(u"\n键重复、未能配对的行：") + number(s.duplicateKeyRows) + uiText(u"。");
    return text;
}

void setUpCompareKeyList(CheckListModel& list, const Table& model) {
    setUpKeyColumnList(list, model, Selection{0, 0, 0, 0, 0, 0});
    // Clears the ticks the shared setup may have left, the select-all item included. The items are
    // changed directly, so the list is refreshed afterwards.
    for (CheckListItem& item : list.items) item.checked = 0;
    list.refresh();
}

std::u16string compareKeyItemText(const CheckListItem& item, const Table& model) {
    // The header text comes from row 1 whatever the table holds there, as this dialog has no
    // header choice to pass on.
    constexpr int32_t kHeaderRow = 1;
    return keyColumnItemText(item, model, kHeaderRow);
}

std::vector<int32_t> compareKeyColumnsFrom(const std::vector<CheckListItem>& items) {
    return tickedColumns(toValueItems(items));
}

bool compareWithFile(const Table& model, const std::u16string& path, const std::vector<int32_t>& keyColumns,
                     ComparisonMarks& marks, Prompts& prompts) {
    // One piece of work spans both the reading and the comparison, so a stop in either phase is
    // seen through it.
    LongWork work(model);
    Table other;
    // Must come before the read, which would otherwise not report to the open table's progress or
    // notice its stop.
    other.shareProgressWith(model);
    bool opened = false;
    try {
        opened = openTableFile(other, path, nullptr, nullptr);
    } catch (...) {
        opened = false;  // out of memory while reading: told as a file that did not open
    }
    if (!opened) {
        // A stopped read also arrives here as not opened. Asking the work tells the two apart, so
        // the user gets no failure message for a stop they asked for.
        if (!work.stopped()) prompts.showMessage(uiText(kOpenFailed) + path, kFailureCaption);
        return false;
    }
    const TableComparison result = compareTables(model, other, keyColumns, &work);
    // Leaving before marks.show keeps the earlier marks in place instead of replacing them with an
    // incomplete result.
    if (result.stopped) return false;
    marks.show(result);
    return true;
}

// The numbers come from the marks and not from a result passed along, so this belongs after a
// compareWithFile that returned true.
void tellComparison(const ComparisonMarks& marks, Prompts& prompts) {
    prompts.showMessage(comparisonSummaryText(marks.summary()), uiText(kCompareCaption));
}
