// Copying between a book's first sheet and the table: cells, row heights, column widths and progress.
#include "files/workbook/WorkbookAccess.h"

#include "files/workbook/WorkbookBook.h"
#include "files/workbook/WorkbookCellText.h"
#include "files/workbook/WorkbookLimits.h"
#include "model/LongWork.h"
#include "model/Table.h"

#include <algorithm>

namespace {
constexpr double kRowHeightScale = 1.5;   // table pixels per point of row height
constexpr double kColWidthScale = 8;      // table pixels per character of column width
constexpr int kProgressSteps = 70;
constexpr std::u16string_view kNewSheetName = u"sheet1";
// Every integer up to this magnitude (2^53) is a double exactly; beyond it a double drops digits.
constexpr int64_t kLargestExactDoubleInteger = int64_t{1} << 53;

// A workbook cell holds a number as a double: an integer that a double would round goes in as the
// text of its digits, every digit kept.
bool integerNeedsText(const CellRecord& cell) {
    if (cell.kind() != CellKind::Integer) return false;
    const int64_t value = cell.integer();
    return value < -kLargestExactDoubleInteger || value > kLargestExactDoubleInteger;
}

// Reports the next progress value every `step` rows, counting up from `progress`, and looks at the
// stop request there: false when the work is to stop.
class RowProgress {
public:
    RowProgress(Table& model, const LongWork& work, int64_t rows, int64_t first)
        : mModel(model), mWork(work), mStep(rows / kProgressSteps), mNext(first) {}
    bool afterRow(int64_t row) {
        if (mStep <= 0 || row % mStep != 0) return true;
        mModel.reportProgressStep(mNext++);
        return !mWork.stopped();
    }

private:
    Table& mModel;
    const LongWork& mWork;
    int64_t mStep;
    int64_t mNext;
};
}  // namespace

WorkbookAccess::WorkbookAccess(Table& model, std::u16string path, bool forImport)
    : mModel(model), mPath(std::move(path)) {
    mModel.reportProgress(0);
    mBook = std::make_unique<workbook::Book>(workbook::bookKindOf(mPath));
    if (forImport && !mBook->load(mPath)) mBook.reset();
    mModel.reportProgress(10);
}

WorkbookAccess::~WorkbookAccess() = default;

bool importWorkbook(WorkbookAccess& access, FileFailure* reason) {
    Table& model = access.model();
    LongWork work(model);
    const workbook::Sheet* sheet = access.book() ? access.book()->getSheet(0) : nullptr;
    if (!sheet || work.stopped() || !usedRangeFitsTable(*sheet, reason)) {
        model.reportProgress(100);
        return false;
    }
    const int32_t firstRow = sheet->firstRow(), lastRow = sheet->lastRow();
    const int32_t firstCol = sheet->firstCol(), lastCol = sheet->lastCol();
    model.clear();
    model.resize(lastRow + 1, lastCol + 1);
    auto stopped = [&model] {
        model.clear();  // part of a sheet would lose the rest on the next save
        model.reportProgress(100);
        return false;
    };
    for (int32_t r = firstRow; r < lastRow; ++r) model.setNumber(r + 1, 0, sheet->rowHeight(r) * kRowHeightScale);
    model.reportProgress(15);
    if (work.stopped()) return stopped();
    for (int32_t c = firstCol; c < lastCol; ++c) model.setNumber(0, c + 1, sheet->colWidth(c) * kColWidthScale);
    model.reportProgress(20);
    if (work.stopped()) return stopped();

    // Only stored cells give anything, so they are visited in their order instead of every
    // position of the used range.
    RowProgress progress(model, work, lastRow, 20);
    std::u16string buffer;
    int64_t previousRow = firstRow;
    for (const workbook::Cell& cell : sheet->cells()) {
        const int32_t r = static_cast<int32_t>(cell.row), c = cell.col;
        for (; previousRow < r; ++previousRow)
            if (!progress.afterRow(previousRow)) return stopped();
        const SheetCellText text = cellText(*sheet, r, c, buffer);
        switch (text.store) {
            case CellStore::Text: model.setText(r + 1, c + 1, text.text); break;
            case CellStore::ValueText: model.setValueText(r + 1, c + 1, text.text); break;
            case CellStore::Number: model.setNumber(r + 1, c + 1, text.number); break;
            case CellStore::Nothing: break;
        }
    }
    model.reportProgress(100);
    return true;
}

bool exportWorkbook(WorkbookAccess& access, FileFailure* reason) {
    Table& model = access.model();
    LongWork work(model);
    workbook::Book* book = access.book();
    workbook::Sheet* sheet = book ? book->getSheet(0) : nullptr;
    if (book && !sheet) sheet = book->addSheet(kNewSheetName);
    if (!sheet || !tableDataFitsSheet(model, book->kind(), reason)) {
        model.reportProgress(100);
        return false;
    }
    auto stopped = [&model] {
        model.reportProgress(100);
        return false;  // nothing saved: an existing file stays as it was
    };
    if (work.stopped()) return stopped();
    sheet->clear(0, workbook::kXlsxLimits.rows - 1, 0, workbook::kXlsxLimits.cols - 1);

    // Rows and columns beyond the sheet hold nothing that is written (checked above).
    const workbook::SheetLimits limits = workbook::limitsOf(book->kind());
    const int32_t rows = std::min(model.rowCount(), limits.rows + 1);
    const int32_t cols = std::min(model.colCount(), limits.cols + 1);
    for (int32_t i = 1; i < rows; ++i) {
        const double height = model.getDouble(i, 0);
        if (height != 0) sheet->setRow(i - 1, height / kRowHeightScale);
    }
    model.reportProgress(15);
    if (work.stopped()) return stopped();
    for (int32_t i = 1; i < cols; ++i) {
        const double width = model.getDouble(0, i);
        if (width != 0) sheet->setCol(i - 1, i - 1, width / kColWidthScale);
    }
    model.reportProgress(20);
    if (work.stopped()) return stopped();

    RowProgress progress(model, work, rows, 20);
    for (int32_t j = 1; j < rows; ++j) {
        for (int32_t k = 1; k < cols; ++k) {
            const CellRecord& cell = model.cellAt(j, k);
            if (cell.isNumber() && !integerNeedsText(cell)) {
                sheet->writeNum(j - 1, k - 1, model.getNumber(j, k));
            } else if (isKnownKind(cell.kind())) {
                // A script cell gives its source, an integer beyond a double's digits its own.
                const std::u16string text = model.getText(j, k);
                if (!textFitsCell(book->kind(), text, j, k, reason)) {
                    model.reportProgress(100);
                    return false;  // before anything is saved: an existing file stays as it was
                }
                if (!text.empty()) sheet->writeStr(j - 1, k - 1, text);
            }
        }
        if (!progress.afterRow(j)) return stopped();
    }
    const bool saved = book->save(access.path(), &model.workStop());
    model.reportProgress(100);
    return saved;
}
