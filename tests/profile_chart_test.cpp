// The column profile window's decisions: its lines of figures and where the bars and labels go.
#include "TestFiles.h"
#include "model/Table.h"
#include "operations/ColumnProfile.h"
#include "view/ProfileChart.h"

#include <gtest/gtest.h>

namespace {

// The tests share one path: fill writes cells into a fresh Table, profileColumn counts them, and
// the profile goes either to profileFigureLines for text or to layoutProfileChart for bars and
// labels. Line height and character width are fixed here and handed to the layout, so every
// expected position follows from these numbers and not from an installed font.
constexpr int32_t kColumn = 1, kLineHeight = 10, kCharWidth = 6;
// The edges are inclusive: 0 to 399 is 400 pixels across, and 0 to 199 is 200 down.
const ScreenRect kArea{0, 0, 399, 199};

// Six pixels for each UTF-16 unit, so "20" measures 12.
int32_t fixedWidth(std::u16string_view text) { return int32_t(text.size()) * kCharWidth; }

// Row 0 and column 0 stay unused: cells[i] lands in row i + 1, so five cells need six rows.
void fill(Table& model, const std::vector<std::u16string>& cells) {
    model.resize(int32_t(cells.size()) + 1, kColumn + 1);
    // An empty string is never written, yet its row exists, and that is how the profile comes to
    // count an empty cell.
    for (size_t i = 0; i < cells.size(); ++i)
        if (!cells[i].empty()) model.setValueText(int32_t(i) + 1, kColumn, cells[i]);
}

TEST(ProfileChart, FigureLinesNameTheCountsTheFiguresAndTheTopValues) {
    Table model;
    fill(model, {u"2", u"4", u"4", u"", u"x"});
    const ColumnProfile profile = profileColumn(model, kColumn);
    std::vector<std::string> lines;
    for (const std::u16string& line : profileFigureLines(model, kColumn, profile)) lines.push_back(u8(line));
    // The numbers are 2, 4 and 4: the mean is 10/3, and the squared distances sum to 2.666667.
    // Dividing by n - 1 = 2 and taking the root gives 1.154701; dividing by 3 would give 0.942809.
    // The text x is a distinct value and a top value but stays out of these figures, and the empty
    // cell is in neither list.
    EXPECT_EQ(lines, (std::vector<std::string>{"列：A", "数字：3  文本：1  空单元格：1", "不同值：3",
                                               "最小值：2  最大值：4", "平均值：3.333333  中位数：4",
                                               "标准差：1.154701", "最常见的值：", "  4  ×2", "  2  ×1",
                                               "  x  ×1"}));
}

TEST(ProfileChart, NumbersGiveAHistogramWhoseTallestBarFillsThePlot) {
    Table model;
    fill(model, {u"0", u"10", u"10", u"20"});
    const ProfileChart chart = layoutProfileChart(model, kColumn, profileColumn(model, kColumn), kArea, kLineHeight,
                                                  fixedWidth);
    ASSERT_TRUE(chart.histogram);
    ASSERT_EQ(chart.bars.size(), 3u);  // empty bins draw nothing
    const ScreenRect& plot = chart.axes;
    EXPECT_EQ(chart.bars[0].left, plot.left);
    EXPECT_EQ(chart.bars[1].top, plot.top);  // 10 twice: the tallest
    // One value against the tallest bar's two gives half the plot height, rounded down.
    EXPECT_EQ(chart.bars[0].bottom - chart.bars[0].top + 1, (plot.bottom - plot.top + 1) / 2);
    for (const ScreenRect& bar : chart.bars) EXPECT_EQ(bar.bottom, plot.bottom);
    // In order: the smallest value, the largest value and the count of the tallest bar.
    ASSERT_EQ(chart.labels.size(), 3u);
    EXPECT_EQ(u8(chart.labels[0].text), "0");
    EXPECT_EQ(u8(chart.labels[1].text), "20");
    EXPECT_EQ(chart.labels[1].x + fixedWidth(u"20"), plot.right);  // the maximum ends at the right edge
    EXPECT_EQ(u8(chart.labels[2].text), "2");
}

TEST(ProfileChart, TextsGiveOneBarPerTopValueInProportionToItsCount) {
    Table model;
    fill(model, {u"pear", u"fig", u"pear", u"pear", u"a long name of more than sixteen characters"});
    const ProfileChart chart = layoutProfileChart(model, kColumn, profileColumn(model, kColumn), kArea, kLineHeight,
                                                  fixedWidth);
    ASSERT_FALSE(chart.histogram);
    ASSERT_EQ(chart.bars.size(), 3u);
    const int32_t longest = chart.bars[0].right - chart.bars[0].left;
    // fig occurs once and pear three times, hence a third of the length. Both lengths leave out
    // the inclusive last pixel, so they compare alike.
    EXPECT_EQ(chart.bars[1].right - chart.bars[1].left, longest / 3);
    EXPECT_LT(chart.bars[0].bottom, chart.bars[1].top);  // one row each, top value first
    EXPECT_EQ(u8(chart.labels[0].text), "pear");
    EXPECT_EQ(u8(chart.labels[1].text), "3");
    // Each bar adds two labels, its value and then its count, so index 4 is the third bar's value.
    // The cut text is 16 characters long with the ellipsis included.
    EXPECT_EQ(u8(chart.labels[4].text), "a long name of …");
    for (const ChartLabel& label : chart.labels) EXPECT_GE(label.x, kArea.left);
}

TEST(ProfileChart, AnEmptyColumnDrawsNoBars) {
    Table model;
    fill(model, {u"", u""});
    // With no values there is no range and no largest count to scale by, and the layout must still
    // return.
    EXPECT_TRUE(
        layoutProfileChart(model, kColumn, profileColumn(model, kColumn), kArea, kLineHeight, fixedWidth).bars.empty());
}

}  // namespace
