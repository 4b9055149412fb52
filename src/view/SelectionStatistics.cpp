// Summing the selection's shown cells into the title's figures, and the worker thread that does it.
#include "view/SelectionStatistics.h"

#include "model/Table.h"
#include "texts/UiText.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <vector>

std::u16string formatFigure(double value) {
    char buffer[400];
    std::snprintf(buffer, sizeof buffer, "%f", value);
    std::string text = buffer;
    if (text.find('.') != std::string::npos) {
        while (!text.empty() && text.back() == '0') text.pop_back();
        if (!text.empty() && text.back() == '.') text.pop_back();
    }
    return std::u16string(text.begin(), text.end());
}

std::u16string selectionStatistics(const Table& model, const Selection& s, const std::atomic<bool>& stop) {
    if (isSingleCell(s)) return {};
    const int32_t rows = model.rowCount(), cols = model.colCount();
    const int32_t lastRow = s.firstRow == 0 ? rows - 1 : s.lastRow;
    const int32_t firstRow = s.firstRow == 0 ? 1 : s.firstRow;
    const int32_t lastCol = s.firstCol == 0 ? cols - 1 : s.lastCol;
    const int32_t firstCol = s.firstCol == 0 ? 1 : s.firstCol;

    // The shown columns of the block, last first, found once rather than per row.
    std::vector<int32_t> shownColumns;
    for (int32_t c = std::min(lastCol, cols - 1); c >= std::max(firstCol, 1); --c)
        if (!model.isColumnHidden(c)) shownColumns.push_back(c);

    uint64_t count = 0, numbers = 0;
    double sum = 0;
    for (int32_t r = std::min(lastRow, rows - 1); r >= std::max(firstRow, 1); --r) {
        if (!model.isRowHidden(r)) {
            for (int32_t c : shownColumns) {
                const CellRecord& cell = model.cellAt(r, c);
                if (!cell.isNumber()) continue;
                sum += model.getNumber(r, c);
                ++numbers;
            }
            count += shownColumns.size();
        }
        if (stop.load(std::memory_order_relaxed)) break;
    }
    // Texts and empty cells are counted but hold no number to average. Without any number the
    // average is 0 rather than a division by zero.
    const double average = numbers ? sum / static_cast<double>(numbers) : 0.0;
    const std::string digits = std::to_string(count);
    return uiText(u"求和=") + formatFigure(sum) + uiText(u" 平均=") + formatFigure(average) + uiText(u" 计数=") +
           std::u16string(digits.begin(), digits.end());
}

void StatisticsWorker::stop() {
    if (!mThread.joinable()) return;
    mStop = true;
    mThread.join();
}

void StatisticsWorker::restart(const Table& model, const Selection& selection, Deliver deliver) {
    stop();
    mStop = false;
    // The selection is copied: the user-interface thread goes on changing its own.
    mThread = std::thread([this, &model, selection, deliver = std::move(deliver)] {
        deliver(selectionStatistics(model, selection, mStop));
    });
}
