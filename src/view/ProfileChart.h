#pragma once
// What the column profile window shows, decided here so the window only draws: the lines of
// figures, and the picture: a histogram of the numbers, or a bar chart of the most frequent values
// when the column holds more texts than numbers.
#include "operations/ColumnProfile.h"
#include "view/Pane.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

class Table;

// The lines of figures: the column, the counts, the distinct values, the figures of the numbers
// (when there are any) and the most frequent values with their counts.
std::vector<std::u16string> profileFigureLines(const Table& model, int32_t column, const ColumnProfile& profile);

struct ChartLabel {
    int32_t x = 0, y = 0;  // the top left of the text
    std::u16string text;
};

struct ProfileChart {
    bool histogram = false;        // bars stand up from the bottom; else they lie, one per value
    std::vector<ScreenRect> bars;  // filled rectangles
    std::vector<ChartLabel> labels;
    ScreenRect axes;  // the plot's frame: its left and bottom edges are drawn
};

// Lays the picture out in `area`. `textWidth` measures a label in pixels; labels are `lineHeight`
// high. A value label longer than kMostLabelChars characters is cut with "…".
constexpr size_t kMostLabelChars = 16;
ProfileChart layoutProfileChart(const Table& model, int32_t column, const ColumnProfile& profile, const ScreenRect& area,
                                int32_t lineHeight, const std::function<int32_t(std::u16string_view)>& textWidth);
