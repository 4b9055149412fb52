// The decisions behind the progress bar, the sort-scheme and delete-duplicates dialogs, the help page
// path and the program's script runs, without windows.
#include "ScriptFixtures.h"
#include "app/DataDialogs.h"
#include "app/HelpPage.h"
#include "app/ProgressSteps.h"
#include "app/ScriptSession.h"
#include "model/Table.h"

#include <gtest/gtest.h>

namespace {

TEST(ProgressSteps, ShowMoveAndCloseByPercentAndBar) {
    struct Case {
        int percent;
        bool shown;
        bool create, move, close;
        int position;
    };
    const Case cases[] = {
        {0, false, true, true, false, 0},     // the first report below 100 makes the bar
        {-5, false, true, true, false, 0},    // below 0 shows the bar at 0
        {42, true, false, true, false, 42},   // later reports move it
        {100, true, false, true, true, 100},  // 100 moves it to the end and closes it
        {150, true, false, true, true, 100},
        {100, false, false, false, false, 0},  // nothing shown: a report of 100 or more does nothing
        {150, false, false, false, false, 0},
    };
    for (const Case& c : cases) {
        const ProgressStep step = progressStep(c.percent, c.shown);
        EXPECT_EQ(step.create, c.create) << c.percent << " shown " << c.shown;
        EXPECT_EQ(step.move, c.move) << c.percent << " shown " << c.shown;
        EXPECT_EQ(step.close, c.close) << c.percent << " shown " << c.shown;
        if (c.move) {
            EXPECT_EQ(step.position, c.position) << c.percent;
        }
    }
}

// A long operation reports every percent; the window is pumped at most once per interval.
TEST(ProgressSteps, MovesPumpMessagesOncePerInterval) {
    struct Case {
        unsigned now, lastPump;
        bool due;
    };
    const Case cases[] = {
        {1000, 1000, false},
        {1000 + kProgressPumpIntervalMs - 1, 1000, false},
        {1000 + kProgressPumpIntervalMs, 1000, true},
        {5, 0xFFFFFFF0u, false},  // the tick count wrapped: 21 ms
        {kProgressPumpIntervalMs, 0xFFFFFFFFu, true},
    };
    for (const Case& c : cases) EXPECT_EQ(progressPumpDue(c.now, c.lastPump), c.due) << c.now << " " << c.lastPump;
}

TEST(ProgressSteps, AHeldBarIsNeverClosedByAReport) {
    struct Case {
        int percent;
        bool shown;
        bool create;
        int position;
    };
    const Case cases[] = {
        {0, false, true, 0},
        {100, false, true, 100},  // a run's bar appears even for a first report of 100
        {150, true, false, 100},  // and stays, full
        {-5, true, false, 0},
    };
    for (const Case& c : cases) {
        const ProgressStep step = progressStep(c.percent, c.shown, true);
        EXPECT_EQ(step.create, c.create) << c.percent;
        EXPECT_TRUE(step.move) << c.percent;
        EXPECT_FALSE(step.close) << c.percent;
        EXPECT_EQ(step.position, c.position) << c.percent;
    }
}

TEST(ProgressSteps, StopButtonSitsCentredUnderTheBar) {
    const StopButtonPlace place = stopButtonPlace(800, 600);
    EXPECT_EQ(place.x, 360);
    EXPECT_EQ(place.y, 290 + 20 + kStopButtonGap);
    EXPECT_EQ(place.width, 80);
}

TEST(ProgressSteps, BarSitsInTheMiddleOfTheClientArea) {
    const ProgressPlace even = progressPlace(800, 600);
    EXPECT_EQ(even.x, 150);
    EXPECT_EQ(even.y, 290);
    EXPECT_EQ(even.width, 500);
    EXPECT_EQ(even.height, 20);
    const ProgressPlace odd = progressPlace(801, 31);  // integer division
    EXPECT_EQ(odd.x, 150);
    EXPECT_EQ(odd.y, 5);
}

TEST(ProgressSteps, BarAndButtonGrowWithTheScreensDpi) {
    const ProgressPlace bar = progressPlace(1200, 900, DpiScale(144));
    EXPECT_EQ(bar.width, 750);
    EXPECT_EQ(bar.height, 30);
    EXPECT_EQ(bar.x, 225);
    EXPECT_EQ(bar.y, 435);
    const StopButtonPlace button = stopButtonPlace(1200, 900, DpiScale(144));
    EXPECT_EQ(button.width, 120);
    EXPECT_EQ(button.height, 36);
    EXPECT_EQ(button.x, 540);
    EXPECT_EQ(button.y, 435 + 30 + 12);
}

TEST(SortScheme, EndingAndExpand) {
    EXPECT_EQ(sortSchemeResult(true, true), 1);
    EXPECT_EQ(sortSchemeResult(true, false), 2);
    EXPECT_EQ(sortSchemeResult(false, true), 0);
    EXPECT_EQ(sortExpandFrom(1), std::optional<bool>(true));
    EXPECT_EQ(sortExpandFrom(2), std::optional<bool>(false));
    EXPECT_EQ(sortExpandFrom(0), std::nullopt);
    EXPECT_EQ(sortExpandFrom(-1), std::nullopt);  // the dialog could not be shown
}

// The sort-scheme dialog over one column: whether it asks about the data beside it, and what its
// header box shows as the user works the radio buttons and the box.
TEST(SortScheme, TheQuestionAndTheHeaderBoxFollowTheTable) {
    Table model;
    model.resize(4, 4);
    const char16_t* cells[3][3] = {{u"名称", u"数量", u"备注"}, {u"b", u"2", u"x"}, {u"a", u"1", u"y"}};
    for (int32_t r = 0; r < 3; ++r)
        for (int32_t c = 0; c < 3; ++c) model.setValueText(r + 1, c + 1, std::u16string_view(cells[r][c]));
    struct Case {
        const char* name;
        Selection selection;
        bool asks, headerWithExpand, headerWithout;
    };
    const Case cases[] = {
        // Whole rows look at every column: B's numbers below the texts make row 1 a header.
        {"a block of texts", Selection{1, 1, 1, 1, 3, 1}, true, true, false},
        {"the numbers' column", Selection{1, 2, 0, 2, 0, 2}, true, true, true},
        {"a whole column of texts", Selection{1, 3, 0, 3, 0, 3}, true, false, false},
    };
    for (const Case& c : cases) {
        const SortQuestion q = sortQuestion(model, c.selection);
        EXPECT_EQ(q.asksExpand, c.asks) << c.name;
        EXPECT_EQ(q.headerWithExpand, c.headerWithExpand) << c.name;
        EXPECT_EQ(q.headerWithoutExpand, c.headerWithout) << c.name;
    }
    Table oneColumn;
    oneColumn.resize(4, 2);
    oneColumn.setText(1, 1, u"名称");
    oneColumn.setInteger(2, 1, 3);
    const SortQuestion alone = sortQuestion(oneColumn, Selection{1, 1, 0, 1, 0, 1});
    EXPECT_FALSE(alone.asksExpand);
    EXPECT_TRUE(alone.headerWithoutExpand);
}

TEST(SortScheme, TheHeaderBoxShowsWhatTheRowsSayUntilTheUserAnswers) {
    struct Step {
        enum { Expand, Header } what;
        bool value;
        bool expand, header;  // the choice afterwards
    };
    struct Case {
        const char* name;
        SortQuestion question;
        bool expand, header;  // as the dialog opens
        std::vector<Step> steps;
    };
    const Case cases[] = {
        {"the box follows the radio buttons", {true, true, false}, true, true,
         {{Step::Expand, false, false, false}, {Step::Expand, true, true, true}}},
        {"the user's tick stays", {true, true, false}, true, true,
         {{Step::Header, false, true, false}, {Step::Expand, false, false, false}, {Step::Expand, true, true, false}}},
        {"nothing beside: no expand", {false, true, false}, false, false,
         {{Step::Expand, true, false, false}, {Step::Header, true, false, true}}},
    };
    for (const Case& c : cases) {
        SortSchemeChoice choice(c.question);
        EXPECT_EQ(choice.asksExpand(), c.question.asksExpand) << c.name;
        EXPECT_EQ(choice.expand(), c.expand) << c.name;
        EXPECT_EQ(choice.header(), c.header) << c.name;
        for (const Step& step : c.steps) {
            if (step.what == Step::Expand)
                choice.chooseExpand(step.value);
            else
                choice.chooseHeader(step.value);
            EXPECT_EQ(choice.expand(), step.expand) << c.name;
            EXPECT_EQ(choice.header(), step.header) << c.name;
            EXPECT_EQ(choice.sortHeader(), step.header ? SortHeader::Present : SortHeader::Absent) << c.name;
        }
    }
}

std::vector<CheckListItem> columnItems(std::initializer_list<bool> ticks) {
    std::vector<CheckListItem> items;
    int32_t column = 0;
    for (bool tick : ticks) items.push_back(CheckListItem{uint8_t(tick ? 1 : 0), 0, column++, 0, 0});
    return items;
}

std::vector<bool> ticks(const std::vector<CheckListItem>& items) {
    std::vector<bool> out;
    for (const CheckListItem& item : items) out.push_back(item.checked == 1);
    return out;
}

// The dialog's check-box list over a table whose columns A to C hold something: how it starts for
// each kind of selection, and what a click on a check box does to it.
TEST(DuplicateDialog, KeyColumnListStartsFromTheSelectionAndSelectAllTicksEveryColumn) {
    Table model;
    model.resize(5, 6);
    model.setText(1, 1, u"a");
    model.setText(4, 3, u"c");
    struct Case {
        Selection selection;
        std::vector<bool> start;
        int clicked;  // the item whose check box is clicked
        std::vector<bool> after;
    };
    const Case cases[] = {
        {{1, 2, 0, 2, 4, 3}, {false, false, true, true}, 0, {true, true, true, true}},     // whole columns B:C
        {{1, 1, 0, 0, 4, 5}, {true, true, true, true}, 0, {false, false, false, false}},   // the whole table
        {{1, 1, 0, 0, 4, 5}, {true, true, true, true}, 2, {false, true, false, true}},     // one column unticked
        {{2, 1, 2, 0, 3, 5}, {false, false, false, false}, 2, {false, false, true, false}},  // whole rows
        {{2, 2, 2, 2, 3, 2}, {false, false, true, false}, 3, {false, false, true, true}},  // a block: another item
                                                                                          // changes only itself
        {{2, 2, 2, 2, 3, 3}, {false, false, true, true}, 1, {true, true, true, true}},   // the last one unticked
    };
    for (const Case& c : cases) {
        CheckListModel list;
        setUpKeyColumnList(list, model, c.selection);
        list.setClientSize(200, 200);
        EXPECT_EQ(ticks(list.items), c.start) << c.clicked;
        EXPECT_FALSE(list.settings.showSuffix);
        const int32_t y = c.clicked * list.settings.itemHeight + 2;
        list.click(list.settings.leftMargin + 2, y, false, false);
        EXPECT_EQ(ticks(list.items), c.after) << c.clicked;
    }
    CheckListModel empty;  // a table without anything in it: select all alone
    setUpKeyColumnList(empty, Table{}, Selection{1, 1, 0, 0, 0, 0});
    ASSERT_EQ(empty.items.size(), 1u);
    EXPECT_EQ(keyColumnItemText(empty.items[0]), u"全选");
}

TEST(DuplicateDialog, KeyColumnItemsShowTheColumnLetters) {
    const std::pair<int32_t, std::u16string> cases[] = {{0, u"全选"}, {1, u"A"}, {26, u"Z"}, {28, u"AB"}};
    for (const auto& [column, text] : cases) EXPECT_EQ(keyColumnItemText(CheckListItem{0, 0, column, 0, 0}), text);
}

// With the header box ticked, the header row's text of each column goes beside its letters (its
// first line); a column without a header keeps its letters alone.
TEST(DuplicateDialog, KeyColumnItemsShowTheHeaderNamesWhenAsked) {
    Table model;
    model.resize(5, 5);
    model.setText(2, 1, u"姓名");
    model.setText(2, 2, u"单价\n元");
    model.setInteger(2, 3, 2024);
    struct Case {
        int32_t column, headerRow;
        std::u16string text;
    };
    const Case cases[] = {
        {1, 2, u"A（姓名）"}, {2, 2, u"B（单价）"}, {3, 2, u"C（2024）"}, {4, 2, u"D"},
        {0, 2, u"全选"},      {1, 0, u"A"},  // the box not ticked
    };
    for (const Case& c : cases)
        EXPECT_EQ(keyColumnItemText(CheckListItem{1, 0, c.column, 0, 0}, model, c.headerRow), c.text) << c.column;
}

TEST(DuplicateDialog, ChoiceTakesTheTickedColumnsAndTheOptions) {
    const auto items = columnItems({false, true, false, true, true});
    const DuplicateChoice choice = duplicateChoiceFrom(false, true, true, items);
    EXPECT_FALSE(choice.expand);
    EXPECT_TRUE(choice.header);
    EXPECT_TRUE(choice.matchCase);
    EXPECT_EQ(choice.keyColumns, (std::vector<int32_t>{1, 3, 4}));
    const DuplicateChoice none = duplicateChoiceFrom(true, false, false, columnItems({true}));
    EXPECT_TRUE(none.expand);
    EXPECT_TRUE(none.keyColumns.empty());  // select all alone names no column
}

TEST(HelpPage, NextToTheProgram) {
    EXPECT_EQ(helpPagePath(u"C:\\Program Files\\Tabvane", u'\\'), u"C:\\Program Files\\Tabvane\\TabvaneHelp.html");
    EXPECT_EQ(helpPagePath(u"C:\\", u'\\'), u"C:\\TabvaneHelp.html");
    EXPECT_EQ(helpPagePath(u"/opt/tabvane", u'/'), u"/opt/tabvane/TabvaneHelp.html");
    EXPECT_EQ(helpPageFailureText(u"C:\\Tabvane\\TabvaneHelp.html"),
              u"打开帮助页面失败：C:\\Tabvane\\TabvaneHelp.html\n请在浏览器中打开这个文件。");
}

// The shell side of a run: a progress bar that only records what it is asked.
struct SessionTest : ::testing::Test {
    Table model;
    CommandHistory commands;
    Selection selection;
    CollectedOutput output;
    std::vector<int> reports;
    bool barShown = false;
    int closedAfterRun = 0;
    int saves = 0;
    std::vector<std::u16string> savedAs;
    ScriptSession session{model, commands, selection, output, actions()};

    SessionTest() { model.resize(6, 4); }

    ScriptShellActions actions() {
        ScriptShellActions a;
        a.save = [this] { return ++saves; };
        a.saveAs = [this](const std::u16string& path) {
            savedAs.push_back(path);
            return 1;
        };
        a.showProgress = [this](int percent) {
            reports.push_back(percent);
            barShown = percent < 100;
        };
        a.progressShown = [this] { return barShown; };
        a.closeProgress = [this] {
            ++closedAfterRun;
            barShown = false;
        };
        return a;
    }
};

TEST_F(SessionTest, ABarLeftOpenIsClosedWhenTheRunEnds) {
    struct Case {
        const char* script;
        bool selectedOnly;
        int closes;
    };
    const Case cases[] = {
        {"set_progress(40)", false, 1},                    // left open: the run closes it
        {"set_progress(40)", true, 1},                     // F8 as well
        {"set_progress(40); set_progress(100)", false, 0},  // closed by the script itself
        {"set(1, 1, 3)", false, 0},                        // never shown
    };
    for (const Case& c : cases) {
        closedAfterRun = 0;
        putScript(model, 2, 2, CellKind::ExprtkScript, c.script);
        selection = Selection{2, 2, 2, 2, 2, 2};
        if (c.selectedOnly)
            session.runSelected();
        else
            session.runAll();
        EXPECT_EQ(closedAfterRun, c.closes) << c.script;
        EXPECT_FALSE(barShown) << c.script;
        EXPECT_EQ(output.text(), u"") << c.script;
    }
}

TEST_F(SessionTest, SaveAndSaveAsReachTheShellsCommands) {
    putScript(model, 1, 1, CellKind::ExprtkScript, "B1 := save(); C1 := save_as('out.csv')");
    session.runAll();
    EXPECT_EQ(output.text(), u"");
    EXPECT_EQ(saves, 1);
    EXPECT_EQ(savedAs, (std::vector<std::u16string>{u"out.csv"}));
}

TEST_F(SessionTest, ErrorsGoToTheOutputAndTheRunGoesOn) {
    putScript(model, 1, 1, CellKind::ExprtkScript, "1 +");
    putScript(model, 2, 1, CellKind::ExprtkScript, "set(3, 1, 7)");
    session.runAll();
    EXPECT_EQ(model.getText(3, 1), u"7");
    EXPECT_EQ(output.text().rfind(u"========================Run cell A1[1,1] Exprtk script error:", 0), 0u);
    EXPECT_EQ(output.timesShown(), 1);
}

}  // namespace
