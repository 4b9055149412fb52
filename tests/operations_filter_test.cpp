#include "CommandFixtures.h"
#include "ModelSnapshot.h"
#include "commands/CVisibleAction.h"
#include "commands/iComManag.h"
#include "files/NativeFile.h"
#include "operations/CFilterAction.h"
#include "operations/ChoiceLists.h"
#include "operations/FilterChoice.h"
#include "operations/FilterCondition.h"
#include "operations/FilterValues.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace {

struct FilterTest : ::testing::Test {
    CDataCore model;
    iComManag manager;

    void run(std::unique_ptr<CFilterAction> command) {
        ASSERT_NE(command, nullptr);
        manager.execute(std::move(command));
    }

    // The value list as the pop-up shows it: text ( count ) per item, with "-" for unchecked items.
    std::vector<std::string> listed(const std::vector<ValueItem>& items, int32_t column) {
        std::vector<std::string> lines;
        for (const ValueItem& item : items) {
            char suffix[64];
            if (item.ratio > 1)
                std::snprintf(suffix, sizeof suffix, " ( %zu / %zu )", size_t(item.ratio), size_t(item.count));
            else
                std::snprintf(suffix, sizeof suffix, " ( %zu, %.2f%% )", size_t(item.count), item.ratio * 100);
            lines.push_back((item.checked ? "" : "-") + u8(valueItemText(model, column, item)) + suffix);
        }
        return lines;
    }

    // Leaves exactly the listed values unticked, as clicks on their boxes do, and presses OK.
    void untick(int32_t headerRow, int32_t column, const std::set<std::string>& values) {
        const std::vector<ValueItem> collected = collectValues(model, headerRow, column);
        std::vector<ValueItem> shown = collected;
        for (ValueItem& item : shown)
            if (item.row != 0) item.checked = values.count(textAt(model, item.row, column)) == 0;
        run(applyFilterChoice(model, Selection{}, headerRow, column, collected, shown));
    }

};

TEST_F(FilterTest, TheMenuCommandSetsButtonsOverFilledColumnsAndRemovesThem) {
    model.resize(300, 26);
    fillCells(model, {{"h1", "h2", "h3"}, {"a", "", "1"}}, 1, 1);
    run(toggleFilter(model, singleCell(5, 5)));
    const FilterState& state = model.filterState();
    EXPECT_EQ((CellRange{state.firstRow, state.firstCol, state.lastRow, state.lastCol}), (CellRange{0, 0, 0, 0}));
    std::set<uint64_t> keys;
    for (const auto& [key, rows] : state.columns) keys.insert(key);
    EXPECT_EQ(keys, (std::set<uint64_t>{cellKey(1, 1), cellKey(1, 2), cellKey(1, 3)}));
    run(toggleFilter(model, singleCell(5, 5)));
    EXPECT_TRUE(model.filterState().columns.empty());
    EXPECT_EQ(manager.undoStack().size(), 2u);
}

struct ToggleCase {
    std::string name;
    Selection selection;
    CellRange range;
    std::set<uint64_t> keys;
};

TEST_F(FilterTest, TheSelectionDecidesTheRangeAndTheFilterColumns) {
    model.resize(10, 6);
    fillCells(model, {{"h1", "h2", "", "h4"}, {"a", "b", "", "d"}, {"", "", "x", ""}});
    const std::vector<ToggleCase> cases = {
        {"whole table", wholeTable(), {0, 0, 0, 0}, {cellKey(1, 1), cellKey(1, 2), cellKey(1, 3), cellKey(1, 4)}},
        {"whole columns", wholeColumns(2, 3), {0, 2, 0, 3}, {cellKey(1, 2), cellKey(1, 3)}},
        {"whole rows", wholeRows(1, 2), {1, 0, 2, 0}, {cellKey(1, 1), cellKey(1, 2), cellKey(1, 4)}},
        {"block", cellBlock(2, 1, 3, 3), {2, 1, 3, 3}, {cellKey(2, 1), cellKey(2, 2), cellKey(2, 3)}},
    };
    for (const ToggleCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto command = toggleFilter(model, c.selection);
        const FilterState& state = command->newState();
        EXPECT_EQ((CellRange{state.firstRow, state.firstCol, state.lastRow, state.lastCol}), c.range);
        std::set<uint64_t> keys;
        for (const auto& [key, rows] : state.columns) keys.insert(key);
        EXPECT_EQ(keys, c.keys);
    }
    // Nothing filled in the block: no command.
    auto empty = toggleFilter(model, cellBlock(5, 1, 8, 4));
    EXPECT_TRUE(empty->isEmpty());
}

TEST_F(FilterTest, TheValueListCountsEachDistinctValue) {
    model.resize(8, 3);
    fillCells(model, {{"col"}, {"a"}, {"b"}, {"a"}, {""}, {"5"}, {"5.0"}});
    run(toggleFilter(model, singleCell(1, 1)));
    EXPECT_EQ(listed(collectValues(model, 1, 1), 1),
              (std::vector<std::string>{"全选 ( 4 / 6 )", "5 ( 2, 33.33% )", " ( 1, 16.67% )", "a ( 2, 33.33% )",
                                        "b ( 1, 16.67% )"}));
}

TEST_F(FilterTest, UncheckedValuesHideTheirRowsAndShowAsUncheckedAfterwards) {
    model.resize(7, 3);
    fillCells(model, {{"col"}, {"a"}, {"b"}, {"a"}, {"b"}, {"c"}});
    run(toggleFilter(model, singleCell(1, 1)));
    const ModelSnapshot before(model);
    const FilterState stateBefore = model.filterState();
    untick(1, 1, {"b"});
    EXPECT_EQ(hiddenRows(model), (std::vector<int32_t>{3, 5}));
    EXPECT_EQ(listed(collectValues(model, 1, 1), 1),
              (std::vector<std::string>{"-全选 ( 3 / 5 )", "a ( 2, 40.00% )", "-b ( 2, 40.00% )", "c ( 1, 20.00% )"}));
    manager.undo();
    EXPECT_EQ(ModelSnapshot(model), before);
    EXPECT_EQ(model.filterState(), stateBefore);
    manager.redo();
    EXPECT_EQ(hiddenRows(model), (std::vector<int32_t>{3, 5}));
    // Ticking everything again shows the rows.
    untick(1, 1, {});
    EXPECT_TRUE(hiddenRows(model).empty());
}

TEST_F(FilterTest, AConditionNarrowsTheListAndOkHidesWhatItLeftOut) {
    model.resize(7, 3);
    fillCells(model, {{"col"}, {"Alpha"}, {"beta"}, {"gamma"}, {"12"}, {"delta"}});
    run(toggleFilter(model, singleCell(1, 1)));
    const std::vector<ValueItem> collected = collectValues(model, 1, 1);
    std::vector<ValueItem> shown = collected;
    shown[2].checked = false;
    applyCondition(model, 1, collected, -1, u"x", shown);  // no condition chosen: unchanged
    EXPECT_FALSE(shown[2].checked);
    applyCondition(model, 1, collected, int(FilterCondition::Contains), u"A", shown);
    EXPECT_EQ(listed(shown, 1).size(), 5u);  // select all, Alpha, beta, gamma, delta
    for (const ValueItem& item : shown) EXPECT_TRUE(item.checked);
    run(applyFilterChoice(model, Selection{}, 1, 1, collected, shown));
    EXPECT_EQ(hiddenRows(model), (std::vector<int32_t>{5}));

    applyCondition(model, 1, collected, int(FilterCondition::Greater), u"10", shown);
    EXPECT_EQ(shown.size(), 2u);  // select all and 12
    applyCondition(model, 1, collected, int(FilterCondition::Greater), u"100", shown);
    EXPECT_FALSE(canApplyFilter(shown));
    applyCondition(model, 1, collected, int(FilterCondition::Greater), u"", shown);
    EXPECT_EQ(shown.size(), collected.size());
}

struct ConditionCase {
    FilterCondition condition;
    std::string item, entered;
    bool meets;
};

TEST(FilterConditions, EachConditionComparesAsTheListSays) {
    const std::vector<ConditionCase> cases = {
        {FilterCondition::Equals, "Apple", "aPPLE", true},     {FilterCondition::Equals, "Äpple", "äpple", false},
        {FilterCondition::NotEqual, "Apple", "apple", false},  {FilterCondition::NotEqual, "Apple", "appl", true},
        {FilterCondition::Greater, "12", "10", true},          {FilterCondition::Greater, "10", "10", false},
        {FilterCondition::GreaterOrEqual, "10", "10.0", true}, {FilterCondition::Less, "-2.5", "-2", true},
        {FilterCondition::LessOrEqual, "3", "2", false},       {FilterCondition::Greater, "abc", "1", false},
        {FilterCondition::Greater, "12", "x", false},          {FilterCondition::Less, "1e5", "9", false},
        {FilterCondition::Contains, "Alpha", "PH", true},      {FilterCondition::NotContains, "Alpha", "ph", false},
        {FilterCondition::BeginsWith, "Alpha", "aL", true},    {FilterCondition::BeginsWith, "Al", "Alpha", false},
        {FilterCondition::NotBeginsWith, "Alpha", "l", true},  {FilterCondition::EndsWith, "Alpha", "HA", true},
        {FilterCondition::EndsWith, "ha", "Alpha", false},     {FilterCondition::NotEndsWith, "Alpha", "x", true},
    };
    for (const ConditionCase& c : cases)
        EXPECT_EQ(meetsCondition(c.condition, u16(c.item), u16(c.entered)), c.meets)
            << int(c.condition) << " " << c.item << " " << c.entered;
}

TEST_F(FilterTest, RowsHiddenByAnotherColumnStayOutOfTheList) {
    model.resize(6, 3);
    fillCells(model, {{"k", "v"}, {"a", "1"}, {"b", "2"}, {"a", "3"}, {"c", "4"}});
    run(toggleFilter(model, singleCell(1, 1)));
    untick(1, 1, {"a"});
    EXPECT_EQ(hiddenRows(model), (std::vector<int32_t>{2, 4}));
    EXPECT_EQ(listed(collectValues(model, 1, 2), 2),
              (std::vector<std::string>{"全选 ( 2 / 2 )", "2 ( 1, 50.00% )", "4 ( 1, 50.00% )"}));
    untick(1, 2, {"4"});
    EXPECT_EQ(hiddenRows(model), (std::vector<int32_t>{2, 4, 5}));
    // This column's own hidden rows are in its list; clearing the first column's choice shows its rows.
    EXPECT_EQ(collectValues(model, 1, 2)[0].count, 2u);
    untick(1, 1, {});
    EXPECT_EQ(hiddenRows(model), (std::vector<int32_t>{5}));
}

TEST_F(FilterTest, RemovingTheFilterShowsRowsThatWereAlsoHiddenByHand) {
    model.resize(4, 2);
    fillCells(model, {{"k"}, {"a"}, {"b"}});
    run(toggleFilter(model, singleCell(1, 1)));
    untick(1, 1, {"a"});
    auto hide = setVisibility(model, wholeRows(2, 2), true);
    EXPECT_TRUE(hide->isEmpty());  // already hidden by the filter
    model.setFlag(3, 0, 1);        // hidden by hand, not by the filter
    EXPECT_EQ(collectValues(model, 1, 1).size(), 2u);  // select all and a: b's row is hidden by hand
    run(toggleFilter(model, singleCell(1, 1)));
    EXPECT_EQ(hiddenRows(model), (std::vector<int32_t>{3}));
}

TEST_F(FilterTest, AColumnWhoseFilterIsGoneMakesOkDoNothing) {
    model.resize(5, 2);
    fillCells(model, {{"k"}, {"a"}, {"b"}});
    run(toggleFilter(model, singleCell(1, 1)));
    const std::vector<ValueItem> collected = collectValues(model, 1, 1);
    manager.undo();
    std::vector<ValueItem> shown = collected;
    shown[1].checked = false;
    auto command = applyFilterChoice(model, Selection{}, 1, 1, collected, shown);
    EXPECT_TRUE(command->isEmpty());
    model.setAttribute(AttrLocked, 1);
    EXPECT_EQ(applyFilterChoice(model, Selection{}, 1, 1, collected, shown), nullptr);
    EXPECT_EQ(toggleFilter(model, singleCell(1, 1)), nullptr);
}

TEST_F(FilterTest, ABlockFilterLooksOnlyAtTheRowsBelowItsHeaderInsideTheBlock) {
    model.resize(10, 3);
    fillCells(model, {{"x"}, {"k"}, {"a"}, {"b"}, {"a"}, {"b"}});
    run(toggleFilter(model, cellBlock(2, 1, 5, 1)));
    EXPECT_EQ(listed(collectValues(model, 2, 1), 1),
              (std::vector<std::string>{"全选 ( 2 / 3 )", "a ( 2, 66.67% )", "b ( 1, 33.33% )"}));
    untick(2, 1, {"a"});
    EXPECT_EQ(hiddenRows(model), (std::vector<int32_t>{3, 5}));
}

TEST_F(FilterTest, TheFilterIsSavedWithTheNativeFile) {
    TempDir dir;
    model.resize(8, 3);
    fillCells(model, {{"k", "v"}, {"a", "1"}, {"b", "2"}, {"a", "3"}});
    run(toggleFilter(model, wholeTable()));
    untick(1, 1, {"a"});
    untick(1, 2, {"2"});
    const FilterState saved = model.filterState();
    const std::u16string path = dir.file("filtered.tvd");
    ASSERT_TRUE(write(model, path));
    CDataCore loaded;
    ASSERT_TRUE(read(loaded, path));
    EXPECT_EQ(loaded.filterState(), saved);
    EXPECT_EQ(textsOf(loaded, 0, 0, 7, 0), textsOf(model, 0, 0, 7, 0));
    for (int32_t r = 1; r < 8; ++r) EXPECT_EQ(loaded.cellAt(r, 0).flag, model.cellAt(r, 0).flag) << r;
    EXPECT_EQ(listed(collectValues(loaded, 1, 1), 1), listed(collectValues(model, 1, 1), 1));
}

}  // namespace
