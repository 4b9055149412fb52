// The selection's figures in the title: number formatting, hidden lines, stopping and the worker.
#include "model/Table.h"
#include "view/SelectionStatistics.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <string>
#include <vector>

namespace {

const std::atomic<bool> kGoOn{false};

TEST(SelectionStatistics, FiguresDropTrailingZeros) {
    const std::pair<double, const char16_t*> cases[] = {
        {10, u"10"}, {2.5, u"2.5"}, {1.0 / 3, u"0.333333"}, {0, u"0"}, {-1.5, u"-1.5"},
        {100, u"100"}, {5.0 / 3, u"1.666667"}, {1e-9, u"0"}, {123456789.125, u"123456789.125"},
    };
    for (const auto& [value, text] : cases) EXPECT_EQ(formatFigure(value), text) << value;
}

TEST(SelectionStatistics, TextOfTheSelectedCells) {
    Table m;
    m.resize(8, 5);
    m.setInteger(1, 1, 1);
    m.setInteger(1, 2, 2);
    m.setInteger(2, 1, 3);
    m.setNumber(2, 2, 4.0);
    m.setInteger(4, 1, 5);
    m.setText(5, 1, u"x");  // row 6 stays empty: texts and empty cells count, but are not averaged
    m.setInteger(7, 3, 7);
    struct Case {
        Selection selection;
        const char16_t* text;
    };
    const Case cases[] = {
        {{1, 1, 1, 1, 2, 2}, u"求和=10 平均=2.5 计数=4"},
        {{4, 1, 4, 1, 6, 1}, u"求和=5 平均=5 计数=3"},
        {{2, 2, 2, 2, 2, 2}, u""},                        // a single cell shows no figures
        {{0, 1, 0, 1, 0, 1}, u"求和=9 平均=3 计数=7"},  // whole column A: rows 1…7
        {{7, 0, 7, 0, 7, 0}, u"求和=7 平均=7 计数=4"},  // whole row 7: columns 1…4
        {{0, 0, 0, 0, 0, 0}, u"求和=22 平均=3.666667 计数=28"},
        {{5, 3, 5, 3, 9, 9}, u"求和=7 平均=7 计数=6"},  // beyond the table: left out
    };
    for (const Case& c : cases) EXPECT_EQ(selectionStatistics(m, c.selection, kGoOn), c.text);
}

// The average is taken over the number cells alone: a text header, script cells or empty cells do
// not pull it towards 0, while the count still takes every cell.
TEST(SelectionStatistics, TheAverageTakesOnlyTheNumberCells) {
    struct Case {
        const char* name;
        std::vector<std::u16string> column;  // the values typed into A1, A2, …
        const char16_t* text;
    };
    const Case cases[] = {
        {"text header above numbers", {u"数量", u"3", u"1", u"2"}, u"求和=6 平均=2 计数=4"},
        {"an empty cell between", {u"4", u"", u"2.5"}, u"求和=6.5 平均=3.25 计数=3"},
        {"numbers written as text count as text", {u"'7", u"7"}, u"求和=7 平均=7 计数=2"},
        {"no number at all", {u"a", u"b", u""}, u"求和=0 平均=0 计数=3"},
    };
    for (const Case& c : cases) {
        Table m;
        m.resize(int32_t(c.column.size()) + 1, 2);
        for (size_t i = 0; i < c.column.size(); ++i) {
            const std::u16string& value = c.column[i];
            if (!value.empty() && value[0] == u'\'')
                m.setText(int32_t(i) + 1, 1, value.substr(1));
            else
                m.setValueText(int32_t(i) + 1, 1, value);
        }
        const int32_t last = int32_t(c.column.size());
        EXPECT_EQ(selectionStatistics(m, {1, 1, 1, 1, last, 1}, kGoOn), c.text) << c.name;
    }
}

TEST(SelectionStatistics, HiddenRowsAndColumnsAreLeftOut) {
    Table m;
    m.resize(5, 4);
    for (int32_t r = 1; r < 5; ++r)
        for (int32_t c = 1; c < 4; ++c) m.setInteger(r, c, r * 10 + c);
    m.setFlag(2, 0, 1);  // row 2 hidden
    m.setFlag(0, 3, 1);  // column 3 hidden
    EXPECT_EQ(selectionStatistics(m, {1, 1, 1, 1, 3, 3}, kGoOn), u"求和=86 平均=21.5 计数=4");
    // Nothing shown at all: a count of 0 and an average of 0.
    EXPECT_EQ(selectionStatistics(m, {2, 3, 2, 3, 2, 3}, kGoOn), u"");
    EXPECT_EQ(selectionStatistics(m, {2, 1, 2, 1, 2, 3}, kGoOn), u"求和=0 平均=0 计数=0");
}

TEST(SelectionStatistics, AStopEndsAfterTheCurrentRow) {
    Table m;
    m.resize(101, 2);
    for (int32_t r = 1; r <= 100; ++r) m.setInteger(r, 1, r);
    const std::atomic<bool> stop{true};
    // The rows are visited from the last up: only row 100 is counted.
    EXPECT_EQ(selectionStatistics(m, {0, 1, 0, 1, 0, 1}, stop), u"求和=100 平均=100 计数=1");
}

TEST(SelectionStatistics, TheWorkerHandsOnItsText) {
    Table m;
    m.resize(3, 3);
    m.setInteger(1, 1, 4);
    m.setInteger(2, 1, 6);
    StatisticsWorker worker;
    for (int round = 0; round < 3; ++round) {
        std::promise<std::u16string> delivered;
        auto text = delivered.get_future();
        worker.restart(m, {1, 1, 1, 1, 2, 1}, [&delivered](std::u16string t) { delivered.set_value(std::move(t)); });
        ASSERT_EQ(text.wait_for(std::chrono::seconds(30)), std::future_status::ready);
        EXPECT_EQ(text.get(), u"求和=10 平均=5 计数=2");
        worker.stop();  // the table may change now
    }
    worker.stop();  // stopping twice is harmless
}

}  // namespace
