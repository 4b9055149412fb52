// The column profile's figure lines and the layout of its histogram or bar chart.
#include "view/ProfileChart.h"

#include "model/ColumnLetters.h"
#include "model/Table.h"
#include "view/SelectionStatistics.h"
#include "texts/UiText.h"

#include <algorithm>

namespace {

constexpr int32_t kGap = 4;           // pixels between a label and what it names
constexpr int32_t kBarSpacing = 2;    // pixels between two bars
constexpr int32_t kLeastBar = 1;      // a count above zero always shows
constexpr int32_t kLabelShare = 3;    // value labels take at most a third of the bar chart's width

std::u16string count(uint64_t n) {
    const std::string digits = std::to_string(n);
    return std::u16string(digits.begin(), digits.end());
}

std::u16string valueLabel(const Table& model, int32_t column, const ProfileValue& value) {
    std::u16string text = model.getText(value.row, column);
    // The ellipsis takes the place of the last allowed character, so a shortened label is exactly
    // kMostLabelChars long.
    if (text.size() > kMostLabelChars) text = text.substr(0, kMostLabelChars - 1) + u"…";
    return text;
}

// A length in proportion to count out of most, at least kLeastBar for a count above zero.
int32_t scaled(uint64_t n, uint64_t most, int32_t room) {
    // Also keeps the division below from a zero divisor, and gives no length where the labels have
    // used up the room.
    if (n == 0 || most == 0 || room <= 0) return 0;
    // 50 out of 200 in 100 pixels gives 25; 1 out of 1000 in 200 pixels would truncate to 0 and is
    // raised to kLeastBar.
    return std::max(kLeastBar, int32_t(double(n) / double(most) * room));
}

void histogram(const ColumnProfile& p, const ScreenRect& plot, int32_t lineHeight,
               const std::function<int32_t(std::u16string_view)>& textWidth, ProfileChart& chart) {
    const int32_t bins = int32_t(p.histogram.size());
    // Without bins there is no largest element to read, and the bar edges below divide by their
    // number.
    if (bins == 0) return;
    const uint64_t most = *std::max_element(p.histogram.begin(), p.histogram.end());
    // The edges of a ScreenRect are inclusive, hence the + 1.
    const int32_t width = plot.right - plot.left + 1, height = plot.bottom - plot.top + 1;
    for (int32_t i = 0; i < bins; ++i) {
        // Each edge is computed from the whole width, so rounding doesn't add up along the bars:
        // 100 pixels in 3 bins start at offsets 0, 33 and 66, and the first bar ends at 31.
        const int32_t left = plot.left + i * width / bins, right = plot.left + (i + 1) * width / bins - kBarSpacing;
        const int32_t tall = scaled(p.histogram[size_t(i)], most, height);
        // An empty bin adds no bar, so a bar's index need not be its bin's. A bin narrower than
        // the spacing would end left of its start; the max holds it to one pixel.
        if (tall > 0) chart.bars.push_back({left, plot.bottom - tall + 1, std::max(left, right), plot.bottom});
    }
    const std::u16string low = formatFigure(p.figures.min), high = formatFigure(p.figures.max);
    const int32_t below = plot.bottom + kGap;
    chart.labels.push_back({plot.left, below, low});
    chart.labels.push_back({plot.right - textWidth(high), below, high});
    // The tallest bar's count, placed in the strip that layoutProfileChart keeps free above the
    // plot.
    chart.labels.push_back({plot.left + kGap, plot.top - lineHeight - kGap, count(most)});
}

void barChart(const Table& model, int32_t column, const ColumnProfile& p, const ScreenRect& plot, int32_t lineHeight,
              const std::function<int32_t(std::u16string_view)>& textWidth, ProfileChart& chart) {
    // The code below reads the first value and divides by the number of values.
    if (p.top.empty()) return;
    std::vector<std::u16string> names;
    int32_t widest = 0;
    for (const ProfileValue& v : p.top) {
        names.push_back(valueLabel(model, column, v));
        widest = std::max(widest, textWidth(names.back()));
    }
    const int32_t width = plot.right - plot.left + 1;
    const int32_t labelRoom = std::min(widest, width / kLabelShare);
    const int32_t barLeft = plot.left + labelRoom + kGap;
    // The first value's count is taken as the largest, both for this room and as the full bar
    // length, so p.top must come with the highest count first; a higher one later would give a bar
    // longer than barRoom.
    const int32_t countRoom = textWidth(count(p.top.front().count)) + kGap;
    const int32_t barRoom = plot.right - countRoom - barLeft;
    // Rows shrink when they don't all fit: 5 values at a line height of 16 want 20 pixels each,
    // but in a plot 80 pixels high they get 16.
    const int32_t rowHeight = std::min(lineHeight + kGap, (plot.bottom - plot.top + 1) / int32_t(p.top.size()));
    chart.axes.left = barLeft;
    for (size_t i = 0; i < p.top.size(); ++i) {
        const int32_t top = plot.top + int32_t(i) * rowHeight;
        const int32_t length = scaled(p.top[i].count, p.top.front().count, barRoom);
        chart.bars.push_back({barLeft, top + kBarSpacing, barLeft + length, top + rowHeight - kBarSpacing});
        // Names end at the same x, just before the bars. One wider than labelRoom starts at the
        // plot's left edge instead of outside it.
        chart.labels.push_back({plot.left + labelRoom - std::min(labelRoom, textWidth(names[i])), top, names[i]});
        chart.labels.push_back({barLeft + length + kGap, top, count(p.top[i].count)});
    }
    chart.axes.bottom = plot.top + int32_t(p.top.size()) * rowHeight;  // the axis ends with the last bar
}

}  // namespace

std::vector<std::u16string> profileFigureLines(const Table& model, int32_t column, const ColumnProfile& p) {
    std::vector<std::u16string> lines;
    lines.push_back(uiText(u"列：") + columnLetters(column));
    lines.push_back(uiText(u"数字：") + count(p.numbers) + uiText(u"  文本：") + count(p.texts) + uiText(u"  空单元格：") +
                    count(p.empty));
    lines.push_back(uiText(u"不同值：") + count(p.distinct));
    // The figures are read only when the profile has them; a column without them goes straight on
    // to its common values.
    if (p.hasFigures) {
        const NumberFigures& f = p.figures;
        lines.push_back(uiText(u"最小值：") + formatFigure(f.min) + uiText(u"  最大值：") + formatFigure(f.max));
        lines.push_back(uiText(u"平均值：") + formatFigure(f.mean) + uiText(u"  中位数：") + formatFigure(f.median));
        lines.push_back(uiText(u"标准差：") + formatFigure(f.deviation));
    }
    if (!p.top.empty()) lines.push_back(uiText(u"最常见的值："));
    for (const ProfileValue& v : p.top) lines.push_back(u"  " + valueLabel(model, column, v) + u"  ×" + count(v.count));
    return lines;
}

ProfileChart layoutProfileChart(const Table& model, int32_t column, const ColumnProfile& p, const ScreenRect& area,
                                int32_t lineHeight, const std::function<int32_t(std::u16string_view)>& textWidth) {
    ProfileChart chart;
    // A tie goes to the histogram, and empty cells don't count: 5 numbers, 5 texts and 90 blanks
    // still give one, provided there are figures.
    chart.histogram = p.hasFigures && p.numbers >= p.texts;
    // Room for the count above a histogram and for the min and max below it.
    ScreenRect plot = area;
    if (chart.histogram) {
        plot.top += lineHeight + kGap;
        plot.bottom -= lineHeight + kGap;
    }
    // Set before the early return, so the axes are filled in even when nothing fits; barChart
    // later moves their left and bottom edges to its bars.
    chart.axes = plot;
    // Taking the label strips off a low area can turn it inside out: from 0 to 40 with a line
    // height of 18, top becomes 22 and bottom 18. Neither chart is laid out then.
    if (plot.isEmpty()) return chart;
    if (chart.histogram)
        histogram(p, plot, lineHeight, textWidth, chart);
    else
        barChart(model, column, p, plot, lineHeight, textWidth, chart);
    return chart;
}
