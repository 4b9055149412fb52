// A column's profile: the counts, the distinct values, the figures of the numbers, the histogram
// and the most frequent values, over the shown rows only.
#include "TestFiles.h"
#include "model/LongWork.h"
#include "model/Table.h"
#include "operations/ColumnProfile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

// Cells go into a Table through fill, profileColumn works out the profile of that column, and the
// tests compare its counts, figures, histogram and top values. Data rows count from 1, so the cell
// at index i of a list stands in row i + 1; hidden rows are given by the same numbers. A top value
// holds a row and not its text, so topOf has to read the text from the same model that was
// profiled.
constexpr int32_t kColumn = 1;

// A one-column table from the cells' texts as the user would type them ("" leaves a cell empty);
// rows whose number is in `hidden` are hidden.
void fill(Table& model, const std::vector<std::u16string>& cells, const std::vector<int32_t>& hidden = {}) {
    // One more row and column than the data needs, as index 0 is not used for cells: four cells
    // take rows 1 to 4 of 5.
    model.resize(int32_t(cells.size()) + 1, kColumn + 1);
    // setValueText turns a text that reads as a number into one, so "2.5" counts among the numbers
    // and "b" among the texts.
    for (size_t i = 0; i < cells.size(); ++i)
        if (!cells[i].empty()) model.setValueText(int32_t(i) + 1, kColumn, cells[i]);
    for (int32_t row : hidden) model.setRowHidden(row, true);
}

// The top values as "text×count".
std::vector<std::string> topOf(const Table& model, const ColumnProfile& profile) {
    // The row is that of the value's first appearance, so the text shown is the first one met.
    std::vector<std::string> out;
    for (const ProfileValue& v : profile.top)
        out.push_back(u8(model.getText(v.row, kColumn)) + "x" + std::to_string(v.count));
    return out;
}

struct CountCase {
    const char* name;
    std::vector<std::u16string> cells;
    std::vector<int32_t> hidden;
    // numbers, texts and empty add up to the shown rows. distinct covers numbers and texts
    // together and leaves empty cells out.
    uint64_t numbers, texts, empty, distinct;
    std::vector<std::string> top;
};

// "1" and "1.0" are the same number and count as one value, 1x2. Equal counts are ordered by first
// appearance and not by value: z, 9 and m all occur twice and stay in that order.
const CountCase kCountCases[] = {
    {"numbers only", {u"3", u"1", u"3", u"2.5"}, {}, 4, 0, 0, 3, {"3x2", "1x1", "2.5x1"}},
    {"texts only", {u"b", u"a", u"b", u"c", u"a", u"b"}, {}, 0, 6, 0, 3, {"bx3", "ax2", "cx1"}},
    {"mixed, a number and its text kept apart", {u"1", u"x", u"1.0", u"x", u"y"}, {}, 2, 3, 0, 3,
     {"1x2", "xx2", "yx1"}},
    {"empty cells are no value", {u"", u"a", u"", u""}, {}, 0, 1, 3, 1, {"ax1"}},
    {"hidden rows are left out", {u"a", u"b", u"b", u"7"}, {2, 3}, 1, 1, 0, 2, {"ax1", "7x1"}},
    {"ties keep their first appearance", {u"z", u"9", u"m", u"m", u"9", u"z", u"a"}, {}, 2, 5, 0, 4,
     {"zx2", "9x2", "mx2", "ax1"}},
    {"an empty column", {u"", u""}, {}, 0, 0, 2, 0, {}},
};

// The fixture holds no state; it only lets the test below run once for each entry of kCountCases.
class ColumnProfileCounts : public ::testing::TestWithParam<CountCase> {};

TEST_P(ColumnProfileCounts, CountsDistinctValuesAndTopValues) {
    const CountCase& c = GetParam();
    Table model;
    fill(model, c.cells, c.hidden);
    const ColumnProfile profile = profileColumn(model, kColumn);
    EXPECT_EQ(profile.numbers, c.numbers);
    EXPECT_EQ(profile.texts, c.texts);
    EXPECT_EQ(profile.empty, c.empty);
    EXPECT_EQ(profile.distinct, c.distinct);
    EXPECT_EQ(topOf(model, profile), c.top);
    EXPECT_EQ(profile.hasFigures, c.numbers > 0);
    EXPECT_FALSE(profile.stopped);
}

INSTANTIATE_TEST_SUITE_P(Cases, ColumnProfileCounts, ::testing::ValuesIn(kCountCases),
                         [](const auto& info) {
                             std::string name = info.param.name;
                             // Google Test accepts only letters, digits and underscores in these
                             // names, so "numbers only" becomes numbers_only. The cast in the loop
                             // matters because isalnum is undefined for negative char values.
                             for (char& ch : name)
                                 if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return name;
                         });

TEST(ColumnProfile, FiguresOfTheNumbersLeaveTextsAndHiddenRowsOut) {
    Table model;
    // The shown numbers are 2 4 4 4 5 5 7 9: mean 5, sample deviation sqrt(32/7), median 4.5.
    fill(model, {u"2", u"4", u"text", u"4", u"1000", u"4", u"5", u"", u"5", u"7", u"9"}, {5});
    // Row 5, the hidden one, holds 1000 and would otherwise be the maximum. The squared distances
    // from the mean 5 are 9 + 1 + 1 + 1 + 0 + 0 + 4 + 16 = 32, divided by 8 - 1 = 7.
    const ColumnProfile profile = profileColumn(model, kColumn);
    ASSERT_TRUE(profile.hasFigures);
    EXPECT_DOUBLE_EQ(profile.figures.min, 2);
    EXPECT_DOUBLE_EQ(profile.figures.max, 9);
    EXPECT_DOUBLE_EQ(profile.figures.mean, 5);
    EXPECT_DOUBLE_EQ(profile.figures.median, 4.5);
    EXPECT_DOUBLE_EQ(profile.figures.deviation, std::sqrt(32.0 / 7.0));
}

TEST(ColumnProfile, NotANumberCountsAsANumberValueButStaysOutOfTheFigures) {
    Table model;
    fill(model, {u"1", u"", u"3"});
    // fill left row 2 empty; the value is set directly as a number so that the cell does not
    // depend on how a text is read.
    model.setNumber(2, kColumn, std::nan(""));
    const ColumnProfile profile = profileColumn(model, kColumn);
    EXPECT_EQ(profile.numbers, 3u);
    EXPECT_EQ(profile.distinct, 3u);
    EXPECT_DOUBLE_EQ(profile.figures.max, 3);
    EXPECT_DOUBLE_EQ(profile.figures.median, 2);
    // 1 falls in the first bin and 3 in the last, which makes 2; the NaN is in neither.
    EXPECT_EQ(profile.histogram.front() + profile.histogram.back(), 2u);
}

TEST(ColumnProfile, HistogramSpreadsMinToMaxOverTwentyBinsTheLastTakingMax) {
    Table model;
    // From 0 to 20 over twenty bins makes each 1 wide. The maximum would compute to index 20, one
    // past the end, and so belongs in bin 19.
    fill(model, {u"0", u"1", u"9.9", u"10", u"20", u"20"});
    const ColumnProfile profile = profileColumn(model, kColumn);
    ASSERT_EQ(profile.histogram.size(), ColumnProfile::kHistogramBins);
    std::vector<uint64_t> expected(ColumnProfile::kHistogramBins, 0);
    expected[0] = 1;   // 0 (each bin is 1 wide)
    expected[1] = 1;   // 1
    expected[9] = 1;   // 9.9
    expected[10] = 1;  // 10
    expected[19] = 2;  // 20, the maximum, in the last bin
    EXPECT_EQ(profile.histogram, expected);
}

TEST(ColumnProfile, OneNumberValueFillsTheFirstBinAndHasNoDeviation) {
    Table model;
    fill(model, {u"7", u"7", u"7"});
    const ColumnProfile profile = profileColumn(model, kColumn);
    // Minimum and maximum are equal, so the bins have no width to divide by; all three values go
    // into the first one.
    EXPECT_EQ(profile.histogram.front(), 3u);
    EXPECT_DOUBLE_EQ(profile.figures.median, 7);
    EXPECT_DOUBLE_EQ(profile.figures.deviation, 0);
}

TEST(ColumnProfile, TheTopHoldsTenValues) {
    Table model;
    std::vector<std::u16string> cells;
    // Fifteen different texts, va to vo, each occurring once.
    for (int i = 0; i < 15; ++i) cells.push_back(u"v" + std::u16string(1, char16_t(u'a' + i)));
    fill(model, cells);
    const ColumnProfile profile = profileColumn(model, kColumn);
    EXPECT_EQ(profile.distinct, 15u);
    ASSERT_EQ(profile.top.size(), ColumnProfile::kTopValues);
    // Row 10 in last place shows that the ties kept their row order before the list was cut.
    EXPECT_EQ(profile.top.back().row, 10);  // all tie: the first ten rows
}

TEST(ColumnProfile, AnEmptyTableOrAColumnOutsideItHasNothing) {
    Table empty;
    // A column that the table does not have gives a profile of zeros, with not even empty cells
    // counted, instead of an error.
    for (int32_t column : {0, 1, 5}) {
        const ColumnProfile profile = profileColumn(empty, column);
        EXPECT_EQ(profile.numbers + profile.texts + profile.empty + profile.distinct, 0u);
        EXPECT_TRUE(profile.top.empty());
        EXPECT_FALSE(profile.hasFigures);
    }
}

TEST(ColumnProfile, AStopLeavesTheProfileMarkedIncomplete) {
    Table model;
    // Four times kUnitsPerCheck rows, so that the work is long enough to report progress before it
    // is done.
    std::vector<std::u16string> cells(4 * LongWork::kUnitsPerCheck, u"1");
    fill(model, cells);
    // The stop is requested from within the progress report, while the profile is still being
    // worked out; the result then carries the stopped mark.
    model.setProgressCallback([](Table& reporting, int64_t) { reporting.requestStop(); });
    EXPECT_TRUE(profileColumn(model, kColumn).stopped);
}

}  // namespace
