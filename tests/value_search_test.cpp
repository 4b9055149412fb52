// The filter pop-up's search while the user types: narrowing from the previous keystroke's list
// gives exactly the list a fresh search gives, and the texts it reads are the cells' texts.
#include "CommandFixtures.h"
#include "TestFiles.h"
#include "app/FilterPopup.h"
#include "app/ListItems.h"
#include "commands/CommandHistory.h"
#include "operations/ApplyFilter.h"
#include "operations/FilterCondition.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using C = FilterCondition;

// A new fixture is built for each TEST_F, so a test may change the table or the list without
// affecting the next one.
struct ValueSearchTest : ::testing::Test {
    Table model;
    CommandHistory manager;

    void SetUp() override {
        // Sizes count index 0, while the cells used start at 1: 14 by 3 leaves rows 1 to 13 for
        // the thirteen values below, and columns 1 and 2.
        model.resize(14, 3);
        fillCells(model, {{"name"}, {"Apple pie"}, {"apple"}, {"PINEAPPLE"}, {"pear"}, {""}, {"12"}, {"5.5"},
                          {"-3"}, {"ap"}, {"apple"}, {"grape"}, {"a"}});
        model.setText(7, 2, u"x");  // another column's text does not count
        // The filter is switched on at cell (1, 1), the position each FilterPopup below is opened
        // with. "name" is there as the header over the values.
        manager.execute(toggleFilter(model, Selection{1, 1, 1, 1, 1, 1}));
    }
};

void expectSameItems(const std::vector<CheckListItem>& got, const std::vector<CheckListItem>& fresh,
                     const std::string& where) {
    // ASSERT_EQ leaves this helper when the sizes differ, so the loop never indexes past the
    // shorter list. The calling test still goes on to its next keystroke.
    ASSERT_EQ(got.size(), fresh.size()) << where;
    for (size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].checked, fresh[i].checked) << where << " item " << i;
        EXPECT_EQ(got[i].selected, fresh[i].selected) << where << " item " << i;
        EXPECT_EQ(got[i].row, fresh[i].row) << where << " item " << i;
        EXPECT_EQ(got[i].count, fresh[i].count) << where << " item " << i;
        EXPECT_EQ(got[i].ratio, fresh[i].ratio) << where << " item " << i;
    }
}

// Each case types (and erases) its way through a sequence of texts in one pop-up; after every
// keystroke the list equals the list of a fresh search with that text.
TEST_F(ValueSearchTest, NarrowingGivesTheListOfAFreshSearch) {
    struct Case {
        C condition;
        std::vector<std::u16string> typed;
    };
    // The sequences erase and jump as well as extend. After Contains "apple " only "Apple pie" is
    // left, and the following "app" must bring back "apple" and "PINEAPPLE", which cannot be found
    // by filtering the shorter list.
    const Case cases[] = {
        {C::Contains, {u"a", u"ap", u"app", u"appl", u"apple", u"apple ", u"app", u"p", u"pi", u"x"}},
        {C::Contains, {u"A", u"AP", u"aP", u"Ap"}},  // case changes keep the same values
        {C::NotContains, {u"apple", u"appl", u"app", u"a", u"", u"p", u"pe"}},
        {C::BeginsWith, {u"a", u"ap", u"app", u"apple", u"apple p", u"p", u"pi"}},
        {C::NotBeginsWith, {u"apple", u"app", u"a", u"ap"}},
        {C::EndsWith, {u"e", u"le", u"ple", u"pple", u"e", u"pe"}},
        {C::NotEndsWith, {u"ple", u"le", u"e", u"pe"}},
        {C::Equals, {u"a", u"ap", u"AP", u"apple", u"APPLE"}},
        {C::NotEqual, {u"apple", u"Apple", u"appl", u"ap"}},
        {C::Greater, {u"1", u"-", u"-3", u"5", u"5.5", u"12"}},
        {C::LessOrEqual, {u"5.5", u"5", u"x"}},
    };
    for (const Case& c : cases) {
        const FilterPopup popup(model, 1, 1);
        std::vector<CheckListItem> shown = popup.initialList();
        for (const std::u16string& text : c.typed) {
            // Each result is handed back as the next call's previous list, so a value lost at one
            // keystroke can also show up as a difference at later ones.
            shown = popup.listForCondition(model, int(c.condition), text, shown);
            // The reference starts again from all collected values for every text and never sees
            // the shown list.
            std::vector<ValueItem> fresh = popup.collected();
            applyCondition(model, 1, popup.collected(), int(c.condition), text, fresh);
            expectSameItems(shown, toListItems(fresh), "condition " + std::to_string(int(c.condition)) + " \"" +
                                                           u8(text) + "\"");
        }
    }
}

// Ticks the user made in the list are not what a later keystroke starts from: every value the
// condition leaves comes back ticked.
TEST_F(ValueSearchTest, TicksInTheListDoNotNarrowTheNextKeystroke) {
    const FilterPopup popup(model, 1, 1);
    std::vector<CheckListItem> shown = popup.listForCondition(model, int(C::Contains), u"p", popup.initialList());
    for (CheckListItem& item : shown) item.checked = 0;
    // Cutting the list goes further than unticking: at most two items remain, yet "pp" is met by
    // "Apple pie", "apple" and "PINEAPPLE", so the result cannot come from these items alone.
    shown.resize(2);
    shown = popup.listForCondition(model, int(C::Contains), u"pp", shown);
    std::vector<ValueItem> fresh = popup.collected();
    applyCondition(model, 1, popup.collected(), int(C::Contains), u"pp", fresh);
    expectSameItems(shown, toListItems(fresh), "after unticking");
}

// For the negated conditions the direction turns round: a value without "ap" has no "app" either,
// so going from "app" to "ap" narrows NotContains but widens Contains.
TEST(ConditionNarrows, WhenEveryTextTheNextTextLeavesThePreviousOneLeftToo) {
    struct Case {
        C condition;
        std::u16string previous, next;
        bool narrows;
    };
    // A false answer does not prove that the values grow: as numbers, all above 50 are also above
    // 5, yet Greater from "5" to "50" is expected to be false. Only the unchanged text narrows
    // there.
    const Case cases[] = {
        {C::Contains, u"ap", u"app", true},
        {C::Contains, u"pp", u"app", true},  // typed in front
        {C::Contains, u"AP", u"xapx", true},  // ignoring case
        {C::Contains, u"app", u"ap", false},  // erased: more values meet it
        {C::Contains, u"ap", u"pa", false},
        {C::NotContains, u"app", u"ap", true},
        {C::NotContains, u"ap", u"app", false},
        {C::BeginsWith, u"ap", u"apple", true},
        {C::BeginsWith, u"pp", u"app", false},
        {C::NotBeginsWith, u"apple", u"ap", true},
        {C::EndsWith, u"le", u"ple", true},
        {C::EndsWith, u"pl", u"ple", false},
        {C::NotEndsWith, u"ple", u"le", true},
        {C::Equals, u"ap", u"AP", true},
        {C::Equals, u"ap", u"app", false},
        {C::NotEqual, u"App", u"app", true},
        {C::Greater, u"5", u"5", true},
        {C::Greater, u"5", u"50", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(conditionNarrows(c.condition, c.previous, c.next), c.narrows)
            << int(c.condition) << " " << u8(c.previous) << " -> " << u8(c.next);
}

TEST(RecordText, TheTextGetTextGivesForEveryKind) {
    Table model;
    // Row 1 has columns 1 to 7 to use. Column 7 is never set, so the loop also covers an untouched
    // cell.
    model.resize(2, 8);
    model.setText(1, 1, u"text");
    model.setInteger(1, 2, -1234567890123);
    model.setNumber(1, 3, 2.5);
    model.setText(1, 4, u"");
    model.setText(1, 5, u"x = 1");
    // The script cell is made from a text cell: the record keeps its key and changes only its
    // kind, and the source bytes are copied out before the table is written to again.
    CellRecord script = model.cellAt(1, 5);
    script.setKind(CellKind::CScript);
    const std::string source(model.bytesOf(script.key()));
    model.setCellRecord(1, 5, script, source);
    // A third has no finite decimal form, so both ways of making the text must round alike.
    model.setNumber(1, 6, 1.0 / 3);
    // Without this check a record that stayed plain text would pass the loop, and the script kind
    // would go untested.
    ASSERT_EQ(model.cellAt(1, 5).kind(), CellKind::CScript);
    // One buffer serves all the cells, so each result is copied into its own string before the
    // next call can overwrite it.
    std::u16string buffer;
    for (int32_t c = 1; c < 8; ++c)
        EXPECT_EQ(std::u16string(recordText(model, model.cellAt(1, c), buffer)), model.getText(1, c)) << c;
}

}  // namespace
