// Opening a workbook and handing out its first sheet's rows as field texts.
#include "files/workbook/WorkbookSource.h"

#include "files/workbook/WorkbookBook.h"
#include "files/workbook/WorkbookCellText.h"
#include "files/workbook/WorkbookLimits.h"

#include <cstdio>

WorkbookRows::WorkbookRows() = default;

WorkbookRows::~WorkbookRows() = default;

bool WorkbookRows::open(const std::u16string& path) {
    mBook = std::make_unique<workbook::Book>(workbook::bookKindOf(path));
    mRow = 0;
    if (!mBook->load(path) || !mBook->getSheet(0) || !usedRangeFitsTable(*mBook->getSheet(0))) {
        mBook.reset();
        return false;
    }
    return true;
}

int64_t WorkbookRows::count() const { return mBook ? mBook->getSheet(0)->lastRow() : 0; }

void WorkbookRows::next(std::vector<std::u16string>& fields) {
    fields.clear();
    if (atEnd()) return;
    const workbook::Sheet& sheet = *mBook->getSheet(0);
    const int32_t row = static_cast<int32_t>(mRow);
    for (int32_t c = sheet.firstCol(); c < sheet.lastCol(); ++c) {
        const SheetCellText text = cellText(sheet, row, c, mBuffer);
        std::u16string& field = fields.emplace_back();
        if (text.store == CellStore::Number) {
            char printed[400];
            std::snprintf(printed, sizeof printed, "%f", text.number);
            for (const char* p = printed; *p; ++p) field.push_back(static_cast<char16_t>(*p));
        } else {
            field.assign(text.text);
        }
    }
    // Every row of a sheet with cells has fields, so the position always moves on and a reader that
    // loops until the end reaches it.
    ++mRow;
}
