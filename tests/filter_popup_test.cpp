// The filter pop-up's placement, condition names, header row, value list and the command of its OK.
#include "CommandFixtures.h"
#include "ModelSnapshot.h"
#include "TestFiles.h"
#include "app/FilterPopup.h"
#include "commands/CommandHistory.h"
#include "operations/ApplyFilter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(FilterPopupPlace, UnderTheCellOrAboveItNeverLeftOfOrAboveTheScreen) {
    struct Case {
        const char* name;
        int32_t cellRight, cellBottom;
        PopupPlace expected;
    };
    // A 246 × 414 pop-up on a screen 768 high with a 23-pixel caption: it fits below down to 791.
    // The cells are 18 pixels high.
    const Case cases[] = {
        {"below, right-aligned", 500, 100, {254, 101}},
        {"still fits", 500, 376, {254, 377}},
        {"too low: above the cell", 500, 500, {254, 500 - 17 - 1 - 414}},
        {"room neither below nor above: at the screen's top", 500, 420, {254, 0}},
        {"left edge", 200, 100, {0, 101}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(placeFilterPopup(c.cellBottom - 17, c.cellRight, c.cellBottom, 246, 414, 768, 23), c.expected)
            << c.name;
}

TEST(FilterPopupConditions, TwelveNamesInTheirOrder) {
    const std::vector<std::u16string>& names = filterConditionNames();
    ASSERT_EQ(names.size(), 12u);
    EXPECT_EQ(names[0], u"等于");
    EXPECT_EQ(names[kInitialFilterCondition], u"包含");
    EXPECT_EQ(names[11], u"结尾不是");
}

struct FilterPopupTest : ::testing::Test {
    Table model;
    CommandHistory manager;

    void SetUp() override {
        // Row 0 and column 0 hold no cells, so this gives rows 1 to 6 and columns 1 to 3, the last
        // left empty.
        model.resize(7, 4);
        fillCells(model, {{"name", "n"}, {"Apple", "1"}, {"pear", "2"}, {"apple", "3"}, {"Plum", "4"}, {"pear", "5"}});
        manager.execute(toggleFilter(model, singleCell(1, 1)));
    }

    // An unticked item gets a leading minus, so one comparison covers text, order and tick.
    std::vector<std::string> texts(const FilterPopup& popup, const std::vector<CheckListItem>& items) {
        std::vector<std::string> lines;
        for (const CheckListItem& item : items) lines.push_back((item.checked ? "" : "-") + u8(popup.itemText(model, item)));
        return lines;
    }

};

TEST_F(FilterPopupTest, TheHeaderRowOfAFilteredColumn) {
    EXPECT_EQ(filterHeaderRowOf(model.filterState(), 1), 1);
    EXPECT_EQ(filterHeaderRowOf(model.filterState(), 2), 1);
    EXPECT_EQ(filterHeaderRowOf(model.filterState(), 3), std::nullopt);  // nothing in it: no filter
}

TEST_F(FilterPopupTest, UntickingInTheListHidesTheValueAndUndoShowsIt) {
    const FilterPopup popup(model, 1, 1);
    CheckListModel list;
    list.items = popup.initialList();
    list.onCheck = selectAllRule;
    list.setClientSize(200, 200);
    ASSERT_EQ(texts(popup, list.items), (std::vector<std::string>{"全选", "Apple", "Plum", "apple", "pear"}));
    // Items are 16 pixels high, so y = 72 falls in index 4, which the assertion above has shown to
    // be pear.
    list.click(6, 16 * 4 + 8, false, false);  // the box of "pear"
    ASSERT_TRUE(FilterPopup::canApply(list.items));
    manager.execute(popup.apply(model, Selection{}, list.items));
    EXPECT_EQ(hiddenRows(model), (std::vector<int32_t>{3, 6}));
    // Opened again, the value and select all are unticked.
    const FilterPopup again(model, 1, 1);
    EXPECT_EQ(texts(again, again.initialList()), (std::vector<std::string>{"-全选", "Apple", "Plum", "apple", "-pear"}));
    manager.undo();
    EXPECT_TRUE(hiddenRows(model).empty());
}

TEST_F(FilterPopupTest, TheConditionNarrowsTheListAndOkHidesTheRest) {
    const FilterPopup popup(model, 1, 1);
    const std::vector<CheckListItem> initial = popup.initialList();
    struct Case {
        int condition;
        std::u16string text;
        std::vector<std::string> listed;
    };
    const Case cases[] = {
        {6, u"P", {"全选", "Apple", "Plum", "apple", "pear"}},  // contains p, either case
        {8, u"ap", {"全选", "Apple", "apple"}},
        {2, u"10", {"全选"}},  // greater than: no value is a number
        {-1, u"ap", {"全选", "Apple", "Plum", "apple", "pear"}},  // no condition: the list stays
        {6, u"", {"全选", "Apple", "Plum", "apple", "pear"}},
    };
    for (const Case& c : cases) {
        const std::vector<CheckListItem> shown = popup.listForCondition(model, c.condition, c.text, initial);
        EXPECT_EQ(texts(popup, shown), c.listed) << c.condition;
        // Select all by itself is nothing to apply, so the case without matches must be refused.
        EXPECT_EQ(FilterPopup::canApply(shown), c.listed.size() > 1) << c.condition;
    }
    // Rows 3, 5 and 6 go although nobody unticked them: a value missing from the list is hidden
    // like an unticked one.
    manager.execute(popup.apply(model, Selection{}, popup.listForCondition(model, 8, u"ap", initial)));
    EXPECT_EQ(hiddenRows(model), (std::vector<int32_t>{3, 5, 6}));
}

// Select all shows whether every value is ticked: clicks on the values' boxes untick and tick it.
TEST_F(FilterPopupTest, SelectAllFollowsTheValuesTicks) {
    struct Case {
        const char* name;
        std::vector<int> clicks;  // the items whose check box is clicked, in order
        std::vector<std::string> listed;
    };
    const Case cases[] = {
        {"one value unticked", {2}, {"-全选", "Apple", "-Plum", "apple", "pear"}},
        {"ticked again", {2, 2}, {"全选", "Apple", "Plum", "apple", "pear"}},
        {"select all unticked, then every value ticked", {0, 1, 2, 3, 4},
         {"全选", "Apple", "Plum", "apple", "pear"}},
        {"select all unticked, one value ticked", {0, 3}, {"-全选", "-Apple", "-Plum", "apple", "-pear"}},
    };
    const FilterPopup popup(model, 1, 1);
    for (const Case& c : cases) {
        CheckListModel list;
        list.items = popup.initialList();
        list.onCheck = selectAllRule;
        list.setClientSize(200, 200);
        for (int index : c.clicks) list.click(6, 16 * index + 8, false, false);
        EXPECT_EQ(texts(popup, list.items), c.listed) << c.name;
    }
}

// After a condition, select all counts the rows and the values left in the list, as it counts the
// whole column when the pop-up opens.
TEST_F(FilterPopupTest, SelectAllCountsWhatTheConditionLeaves) {
    const FilterPopup popup(model, 1, 1);
    const std::vector<CheckListItem> initial = popup.initialList();
    struct Case {
        int condition;
        std::u16string text;
        std::string suffix;
    };
    const Case cases[] = {
        {6, u"", "  ( 4 / 5 )"},     // no text: the column as collected, 4 values in 5 rows
        {6, u"l", "  ( 3 / 3 )"},    // Apple, Plum, apple
        {8, u"ap", "  ( 2 / 2 )"},   // Apple, apple
        {0, u"pear", "  ( 2, 100.00% )"},  // one value left, in two rows
        {2, u"10", "  ( 0, 0.00% )"},      // nothing left
    };
    for (const Case& c : cases) {
        const std::vector<CheckListItem> shown = popup.listForCondition(model, c.condition, c.text, initial);
        ASSERT_FALSE(shown.empty());
        EXPECT_EQ(u8(suffixText(shown[0])), c.suffix) << c.condition << " " << u8(c.text);
    }
}

// The empty value has a label of its own; the condition still reads the cell's text.
TEST_F(FilterPopupTest, TheEmptyValueIsLabelledBlank) {
    model.setText(3, 1, u"");
    const FilterPopup popup(model, 1, 1);
    EXPECT_EQ(texts(popup, popup.initialList()), (std::vector<std::string>{"全选", "(空白)", "Apple", "Plum", "apple", "pear"}));
    EXPECT_EQ(texts(popup, popup.listForCondition(model, 6, u"空", popup.initialList())), (std::vector<std::string>{"全选"}));
}

TEST_F(FilterPopupTest, ListItemsKeepEveryFieldOfTheValues) {
    // 2.0 / 7 has no exact binary form, so the comparison below fails if the ratio passes through
    // a narrower type.
    const std::vector<ValueItem> values = {{true, 0, 7, 3}, {false, 4, 2, 2.0 / 7}};
    const std::vector<CheckListItem> items = toListItems(values);
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[1].checked, 0);
    EXPECT_EQ(items[1].selected, 0);
    const std::vector<ValueItem> back = toValueItems(items);
    for (size_t i = 0; i < values.size(); ++i) {
        EXPECT_EQ(back[i].checked, values[i].checked);
        EXPECT_EQ(back[i].row, values[i].row);
        EXPECT_EQ(back[i].count, values[i].count);
        EXPECT_EQ(back[i].ratio, values[i].ratio);
    }
}

}  // namespace
