// The filter: its buttons and range, the value list, hiding unchecked values, conditions and saving.
#include "CommandFixtures.h"
#include "ModelSnapshot.h"
#include "commands/SetVisibility.h"
#include "commands/CommandHistory.h"
#include "files/native/NativeFile.h"
#include "operations/ApplyFilter.h"
#include "operations/ChoiceLists.h"
#include "operations/FilterChoice.h"
#include "operations/FilterCondition.h"
#include "operations/FilterValues.h"
#include "operations/SortRows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <set>
#include <string>
#include <unordered_set>

namespace {

// Exercises the filter through a table and a command history that every fixture test gets fresh. A
// test switches the filter on, reads a column's value list, changes the ticks on a copy, and turns
// the list and the copy into a command that the history executes. The results are read back from
// the hidden rows, the filter state, or the list collected again. The order matters: a column has
// to have its filter before a choice can be applied to it, and a list collected earlier does not
// follow later changes. The comparison rules of the conditions are checked apart, without a table.
struct FilterTest : ::testing::Test {
    Table model;
    CommandHistory manager;

    // The history takes ownership of the command. A null command means the operation was refused,
    // as on a locked table. The assertion leaves only this helper, so the calling test still goes
    // on after such a failure.
    void run(std::unique_ptr<ApplyFilter> command) {
        ASSERT_NE(command, nullptr);
        manager.execute(std::move(command));
    }

    // The value list as the pop-up shows it: text ( count ) per item, with "-" for unchecked items.
    std::vector<std::string> listed(const std::vector<ValueItem>& items, int32_t column) {
        std::vector<std::string> lines;
        for (const ValueItem& item : items) {
            // Two counts of 20 digits with their punctuation take 48 characters, so 64 leaves room
            // for the terminator.
            char suffix[64];
            // The ratio has two meanings. In the "select all" item it is the number of distinct
            // values, in the others the value's share of the counted rows. With 4 values over 6
            // rows the first item gives "4 / 6", while a value found twice has 0.3333 and gives
            // "33.33%".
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
        // The list is collected anew on each call, so rows this column hid earlier are in it and
        // can be ticked again. An empty set of values therefore ticks everything and brings those
        // rows back.
        const std::vector<ValueItem> collected = collectValues(model, headerRow, column);
        std::vector<ValueItem> shown = collected;
        // Row 0 marks the "select all" item, which has no cell to read a text from, so its own
        // tick stays as collected. The other items are matched by the text of the first row
        // holding the value.
        for (ValueItem& item : shown)
            if (item.row != 0) item.checked = values.count(textAt(model, item.row, column)) == 0;
        run(applyFilterChoice(model, Selection{}, headerRow, column, collected, shown));
    }

};

TEST_F(FilterTest, TheMenuCommandSetsButtonsOverFilledColumnsAndRemovesThem) {
    // The selected cell lies far outside the filled columns 1 to 3, so the range cannot come from
    // it. Zeros in the range mean it is not bounded on that side. Column 2 has nothing but its
    // header and an empty cell, and still gets a button.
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
    // Switching the filter off is a command of its own on the undo stack, not an undo of the first
    // one.
    EXPECT_EQ(manager.undoStack().size(), 2u);
}

struct ToggleCase {
    std::string name;
    Selection selection;
    // First row, first column, last row, last column. A pair of zeros leaves that direction open:
    // {0, 2, 0, 3} is columns 2 to 3 over whatever rows there are.
    CellRange range;
    std::set<uint64_t> keys;
};

TEST_F(FilterTest, TheSelectionDecidesTheRangeAndTheFilterColumns) {
    model.resize(10, 6);
    // Column 3 is filled in row 3 alone, which tells the cases apart. It gets a button when row 3
    // is in the range, as for the block of rows 2 to 3, and none for rows 1 to 2.
    fillCells(model, {{"h1", "h2", "", "h4"}, {"a", "b", "", "d"}, {"", "", "x", ""}});
    const std::vector<ToggleCase> cases = {
        {"whole table", wholeTable(), {0, 0, 0, 0}, {cellKey(1, 1), cellKey(1, 2), cellKey(1, 3), cellKey(1, 4)}},
        {"whole columns", wholeColumns(2, 3), {0, 2, 0, 3}, {cellKey(1, 2), cellKey(1, 3)}},
        {"whole rows", wholeRows(1, 2), {1, 0, 2, 0}, {cellKey(1, 1), cellKey(1, 2), cellKey(1, 4)}},
        {"block", cellBlock(2, 1, 3, 3), {2, 1, 3, 3}, {cellKey(2, 1), cellKey(2, 2), cellKey(2, 3)}},
    };
    for (const ToggleCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The command is not executed; the state it would set is read from it. The table thus has
        // no filter yet when the next case starts, otherwise the second toggle would switch the
        // filter off.
        auto command = toggleFilter(model, c.selection);
        const FilterState& state = command->newState();
        EXPECT_EQ((CellRange{state.firstRow, state.firstCol, state.lastRow, state.lastCol}), c.range);
        std::set<uint64_t> keys;
        for (const auto& [key, rows] : state.columns) keys.insert(key);
        EXPECT_EQ(keys, c.keys);
    }
    // Nothing filled in the block: no command.
    auto empty = toggleFilter(model, cellBlock(5, 1, 8, 4));
    // An empty command, not a null one: there is nothing to do, but the table did not refuse.
    EXPECT_TRUE(empty->isEmpty());
}

TEST_F(FilterTest, TheValueListCountsEachDistinctValue) {
    model.resize(8, 3);
    // The cells 5 and 5.0 are one value because numbers are compared by value, and the item shows
    // the text of the first of them. That leaves four values over six rows: 5, the empty cell, a
    // and b. The empty cell comes after the number and before the texts.
    fillCells(model, {{"col"}, {"a"}, {"b"}, {"a"}, {""}, {"5"}, {"5.0"}});
    run(toggleFilter(model, singleCell(1, 1)));
    EXPECT_EQ(listed(collectValues(model, 1, 1), 1),
              (std::vector<std::string>{"全选 ( 4 / 6 )", "5 ( 2, 33.33% )", "(空白) ( 1, 16.67% )", "a ( 2, 33.33% )",
                                        "b ( 1, 16.67% )"}));
}

// A column long enough for the list's bulk paths (thousands of cells, texts sharing long
// beginnings, repeats, empty cells, numbers, rows hidden by hand and by this column's own filter),
// checked against the plain reading of the rules: one item per value with its first row and
// count, numbers by value, then texts by their code units with equal texts by first row.
TEST_F(FilterTest, ALongColumnListsEachValueOnceWithItsFirstRowAndCount) {
    constexpr int32_t kRows = 4000;
    model.resize(kRows + 2, 3);
    model.setText(1, 1, u"head");
    // A fixed seed gives the same table on each run, so a failure can be repeated.
    std::mt19937 random(12);
    for (int32_t r = 2; r <= kRows + 1; ++r) {
        // The ranges of pick share out the kinds of cell: below 60 empty, below 120 the integers 0
        // to 6, below 150 the halves 0.5 to 4.5, below 170 two short texts where one begins the
        // other, and the rest longer texts.
        const uint32_t pick = random() % 1500;
        if (pick < 60) continue;  // empty
        if (pick < 120) model.setInteger(r, 1, pick % 7);
        else if (pick < 150) model.setNumber(r, 1, double(pick % 5) + 0.5);
        else if (pick < 170) model.setText(r, 1, pick % 2 ? u"\u8349\u8349" : u"\u8349");
        else {
            // Multiplying and taking the remainder scatters neighbouring picks over 0 to 1290. The
            // digits are not padded, so the order by code units differs from the order by number:
            // "item-00010" comes before "item-0009".
            const std::string digits = std::to_string(pick * 37 % 1291);
            model.setText(r, 1, u"item-000" + std::u16string(digits.begin(), digits.end()));
        }
    }
    run(toggleFilter(model, singleCell(1, 1)));
    // The first text is the beginning of the second, so unticking both checks that long texts are
    // told apart to their end. The "3" adds a number to the hidden values.
    untick(1, 1, {"item-000100", "item-0001000", "3"});
    // Column 0 of a row carries its hidden flag. Setting it directly leaves the filter's own
    // record of hidden rows alone, so the two now differ.
    for (int32_t r = 2; r <= kRows + 1; r += 97) model.setFlag(r, 0, 1);  // hidden by hand as well

    // A reference into the table's filter state, good as long as nothing below changes that state.
    // The rest of the test only reads.
    const std::unordered_set<int32_t>& hiddenHere = model.filterState().columns.at(cellKey(1, 1));
    struct Seen {
        int32_t first;
        uint64_t count;
    };
    std::map<double, Seen> numbers;
    std::map<TextKey, Seen> textKeys;
    uint64_t considered = 0;
    for (int32_t r = 2; r <= kRows + 1; ++r) {
        const bool here = hiddenHere.count(r) != 0;
        // A row hidden by something else is left out of the list, but a row this column's filter
        // hid stays in, even when it was hidden by hand too.
        if (model.isRowHidden(r) && !here) continue;
        ++considered;
        const CellRecord& cell = model.cellAt(r, 1);
        // Integers and reals share one map so that equal values meet in one entry. Empty cells go
        // to the texts, where the empty text sorts first.
        const bool number = cell.kind() == CellKind::Integer || cell.kind() == CellKind::Real;
        auto& seen = number ? numbers[model.getDouble(r, 1)] : textKeys[cell.key()];
        // A new map entry starts with a count of zero, so the row is stored at the first sighting
        // only. As rows are walked downwards, that is the topmost one.
        if (seen.count++ == 0) seen.first = r;
    }
    // The "select all" item is ticked only if this column hides no row. It has row 0, the number
    // of rows considered, and the number of distinct values in place of a share.
    std::vector<ValueItem> expected{{hiddenHere.empty(), 0, considered, double(numbers.size() + textKeys.size())}};
    for (const auto& [value, seen] : numbers) expected.push_back({hiddenHere.count(seen.first) == 0, seen.first, seen.count, 0});
    std::vector<ValueItem> texts;
    for (const auto& [key, seen] : textKeys) texts.push_back({hiddenHere.count(seen.first) == 0, seen.first, seen.count, 0});
    // The map is ordered by key, which is not taken to be the order of the texts, so the texts are
    // sorted again by their content.
    std::sort(texts.begin(), texts.end(), [&](const ValueItem& a, const ValueItem& b) {
        const std::u16string ta = model.getText(a.row, 1), tb = model.getText(b.row, 1);
        return ta != tb ? ta < tb : a.row < b.row;
    });
    expected.insert(expected.end(), texts.begin(), texts.end());
    // Starts at 1 because item 0 keeps the number of distinct values in its ratio.
    for (size_t i = 1; i < expected.size(); ++i) expected[i].ratio = double(expected[i].count) / double(considered);

    const std::vector<ValueItem> items = collectValues(model, 1, 1);
    ASSERT_EQ(items.size(), expected.size());
    // Guards the test itself: with a short list it would no longer check a long one.
    ASSERT_GT(items.size(), 1000u);
    for (size_t i = 0; i < items.size(); ++i) {
        EXPECT_EQ(items[i].row, expected[i].row) << i;
        EXPECT_EQ(items[i].count, expected[i].count) << i;
        EXPECT_EQ(items[i].checked, expected[i].checked) << i;
        EXPECT_DOUBLE_EQ(items[i].ratio, expected[i].ratio) << i;
    }
    // Shows that at least one of the unticked values was present and hid rows; otherwise the
    // comparison of ticks would prove little.
    EXPECT_FALSE(items[0].checked);
}

TEST_F(FilterTest, UncheckedValuesHideTheirRowsAndShowAsUncheckedAfterwards) {
    model.resize(7, 3);
    fillCells(model, {{"col"}, {"a"}, {"b"}, {"a"}, {"b"}, {"c"}});
    run(toggleFilter(model, singleCell(1, 1)));
    const ModelSnapshot before(model);
    const FilterState stateBefore = model.filterState();
    untick(1, 1, {"b"});
    // The values b stand in rows 3 and 5. Their item stays in the list, unticked, and "select all"
    // loses its tick while still counting all 5 rows.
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
    // Numbers come first in the list, so item 1 is 12 and item 2 is "Alpha".
    shown[2].checked = false;
    applyCondition(model, 1, collected, -1, u"x", shown);  // no condition chosen: unchanged
    EXPECT_FALSE(shown[2].checked);
    // The condition ignores case, so "A" keeps the four texts and drops 12. The list is built
    // again from the collected one, which is why "Alpha" is ticked once more.
    applyCondition(model, 1, collected, int(FilterCondition::Contains), u"A", shown);
    EXPECT_EQ(listed(shown, 1).size(), 5u);  // select all, Alpha, beta, gamma, delta
    for (const ValueItem& item : shown) EXPECT_TRUE(item.checked);
    run(applyFilterChoice(model, Selection{}, 1, 1, collected, shown));
    // Row 5 holds 12. A value missing from the shown list is hidden just like an unticked one.
    EXPECT_EQ(hiddenRows(model), (std::vector<int32_t>{5}));

    applyCondition(model, 1, collected, int(FilterCondition::Greater), u"10", shown);
    EXPECT_EQ(shown.size(), 2u);  // select all and 12
    applyCondition(model, 1, collected, int(FilterCondition::Greater), u"100", shown);
    EXPECT_EQ(shown.size(), 1u);  // select all alone: nothing to apply
    // With no text entered the whole list returns, although the call before left a single item:
    // the starting point is the collected list, not the narrowed one.
    applyCondition(model, 1, collected, int(FilterCondition::Greater), u"", shown);
    EXPECT_EQ(shown.size(), collected.size());
}

struct ConditionCase {
    FilterCondition condition;
    // The cell's text and the text typed into the condition, in that order. Swapping them changes
    // the result for the comparisons by size and for the beginnings and endings.
    std::string item, entered;
    bool meets;
};

TEST(FilterConditions, EachConditionComparesAsTheListSays) {
    // Case is ignored for the letters A to Z, but "Ä" and "ä" differ. The comparisons by size go
    // by number: "10" is at least "10.0", a side that is no number makes them false, and "1e5" is
    // not less than "9" although it would be as text. An item shorter than the entered text cannot
    // begin or end with it.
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
    // Hides rows 2 and 4, so the second column is left with the values 2 and 4 from rows 3 and 5.
    untick(1, 1, {"a"});
    EXPECT_EQ(hiddenRows(model), (std::vector<int32_t>{2, 4}));
    EXPECT_EQ(listed(collectValues(model, 1, 2), 2),
              (std::vector<std::string>{"全选 ( 2 / 2 )", "2 ( 1, 50.00% )", "4 ( 1, 50.00% )"}));
    untick(1, 2, {"4"});
    EXPECT_EQ(hiddenRows(model), (std::vector<int32_t>{2, 4, 5}));
    // This column's own hidden rows are in its list; clearing the first column's choice shows its rows.
    EXPECT_EQ(collectValues(model, 1, 2)[0].count, 2u);
    untick(1, 1, {});
    // Row 5 stays hidden because the second column still hides it. A row shows again only when no
    // column's choice keeps it hidden.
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
    // Turning the filter off shows the rows in its own record, here row 2. Row 3 is not in it and
    // keeps its flag.
    EXPECT_EQ(hiddenRows(model), (std::vector<int32_t>{3}));
}

// Undoing a filter step gives back the very flags the table had before it.
TEST_F(FilterTest, UndoingTheFilterOffGivesBackTheFlagsAsTheyWere) {
    model.resize(6, 2);
    fillCells(model, {{"k"}, {"b"}, {"a"}, {"c"}, {"d"}});
    run(toggleFilter(model, singleCell(1, 1)));
    untick(1, 1, {"a"});  // hides row 3
    // Shows row 3 while the filter still has it on record as hidden, so undo cannot work out the
    // flags from that record.
    manager.execute(setVisibility(model, wholeRows(1, 5), false));
    run(toggleFilter(model, singleCell(1, 1)));
    ASSERT_TRUE(manager.undo());
    EXPECT_EQ(hiddenRows(model), std::vector<int32_t>{});  // row 3 was shown before the undone step
    ASSERT_TRUE(manager.undo());
    // The second undo takes back the showing of rows 1 to 5, which hides row 3 again.
    EXPECT_EQ(hiddenRows(model), std::vector<int32_t>{3});
}

// The rows a filter hides move with sorted rows, so that turning the filter off shows the rows it
// really hid, and undo hides exactly those again.
TEST_F(FilterTest, TheHiddenRowsMoveWithASortBeforeTheFilterIsTurnedOff) {
    model.resize(6, 2);
    fillCells(model, {{"k"}, {"b"}, {"a"}, {"c"}, {"d"}});
    run(toggleFilter(model, singleCell(1, 1)));
    untick(1, 1, {"a"});  // hides row 3
    // Sorted downwards the rows read d, c, b, a, so the hidden "a" moves from row 3 to row 5. The
    // filter's record has to move too, or switching it off would show row 3 and leave row 5
    // hidden.
    manager.execute(sortSelection(model, wholeRows(2, 5), false, true));
    EXPECT_EQ(hiddenRows(model), std::vector<int32_t>{5});  // "a" sorts last
    run(toggleFilter(model, singleCell(1, 1)));
    EXPECT_EQ(hiddenRows(model), std::vector<int32_t>{});
    ASSERT_TRUE(manager.undo());
    EXPECT_EQ(hiddenRows(model), std::vector<int32_t>{5});
}

TEST_F(FilterTest, AColumnWhoseFilterIsGoneMakesOkDoNothing) {
    model.resize(5, 2);
    fillCells(model, {{"k"}, {"a"}, {"b"}});
    run(toggleFilter(model, singleCell(1, 1)));
    const std::vector<ValueItem> collected = collectValues(model, 1, 1);
    // Removes the filter while the collected list lives on, as if the pop-up had stayed open.
    manager.undo();
    std::vector<ValueItem> shown = collected;
    shown[1].checked = false;
    auto command = applyFilterChoice(model, Selection{}, 1, 1, collected, shown);
    EXPECT_TRUE(command->isEmpty());
    model.setAttribute(AttrLocked, 1);
    // On a locked table the answer is null, whereas a missing filter gives an empty command.
    // Callers have to handle both.
    EXPECT_EQ(applyFilterChoice(model, Selection{}, 1, 1, collected, shown), nullptr);
    EXPECT_EQ(toggleFilter(model, singleCell(1, 1)), nullptr);
}

TEST_F(FilterTest, ABlockFilterLooksOnlyAtTheRowsBelowItsHeaderInsideTheBlock) {
    model.resize(10, 3);
    fillCells(model, {{"x"}, {"k"}, {"a"}, {"b"}, {"a"}, {"b"}});
    // The block's first row, 2, is the header, leaving a, b and a in rows 3 to 5. The "b" in row 6
    // lies below the block, so b counts once.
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
    // Row 3 is the one row the first choice left visible. Now both columns have hidden rows on
    // record, and the file has to keep the two records apart.
    untick(1, 2, {"2"});
    const FilterState saved = model.filterState();
    const std::u16string path = dir.file("filtered.tvd");
    ASSERT_TRUE(writeNativeFile(model, path));
    Table loaded;
    ASSERT_TRUE(readNativeFile(loaded, path));
    EXPECT_EQ(loaded.filterState(), saved);
    EXPECT_EQ(textsOf(loaded, 0, 0, 7, 0), textsOf(model, 0, 0, 7, 0));
    // The hidden flags are compared besides the filter state, since the two are stored separately
    // in the table and can differ.
    for (int32_t r = 1; r < 8; ++r) EXPECT_EQ(loaded.cellAt(r, 0).flag(), model.cellAt(r, 0).flag()) << r;
    EXPECT_EQ(listed(collectValues(loaded, 1, 1), 1), listed(collectValues(model, 1, 1), 1));
}

}  // namespace
