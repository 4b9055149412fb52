// Column widths and row heights fitted to the text of the cells.
#include "commands/SetSizes.h"
#include "commands/TextMetrics.h"
#include "model/Table.h"

#include <algorithm>
#include <string_view>

namespace {
constexpr int32_t kWidthPadding = 5;
constexpr int32_t kHeightPadding = 3;

// The width of the widest line; lines end at a line feed, which takes no room of its own.
int32_t widestLine(std::u16string_view text, TextMetrics& measurer) {
    int32_t widest = 0, line = 0;
    for (char16_t c : text) {
        if (c == u'\n') {
            line = 0;
            continue;
        }
        line += measurer.charWidth(c);
        widest = std::max(widest, line);
    }
    return widest;
}

// An empty text has no lines; any other has one more than its line feeds.
int32_t lineCount(std::u16string_view text) {
    if (text.empty()) return 0;
    return 1 + static_cast<int32_t>(std::count(text.begin(), text.end(), u'\n'));
}

int32_t padded(int32_t size, int32_t padding) { return size == 0 ? 0 : size + padding; }
}  // namespace

std::unique_ptr<SetSizes> fitColumnWidths(Table& model, const Selection& selection, int32_t first,
                                                   int32_t last, TextMetrics& measurer) {
    auto command = std::make_unique<SetSizes>(model, selection);
    for (int32_t c = first; c <= last; ++c) {
        int32_t width = 0;
        for (int32_t r = 1; r < model.rowCount(); ++r)
            width = std::max(width, widestLine(model.getText(r, c), measurer));
        command->addSize(false, c, padded(width, kWidthPadding));
    }
    return command;
}

std::unique_ptr<SetSizes> fitRowHeights(Table& model, const Selection& selection, int32_t first,
                                                 int32_t last, TextMetrics& measurer) {
    auto command = std::make_unique<SetSizes>(model, selection);
    const int32_t lineHeight = measurer.lineHeight();
    for (int32_t r = first; r <= last; ++r) {
        int32_t lines = 0;
        for (int32_t c = 1; c < model.colCount(); ++c) lines = std::max(lines, lineCount(model.getText(r, c)));
        command->addSize(true, r, padded(lines * lineHeight, kHeightPadding));
    }
    return command;
}
