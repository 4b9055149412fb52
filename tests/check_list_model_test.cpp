// The check-box list model: suffixes and item texts, clicks, select-all, scrolling, refresh and painting.
#include "view/CheckListModel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The tests drive a CheckListModel without a window: listOf builds a ticked list, clicks, wheel
// turns and scroll actions change it, and strings with one mark an item show which are selected or
// ticked. Positions are client pixels: unscrolled, row k starts at y = 16 * k and its check box
// runs from x = 3 to 19. Selection, ticks and scroll offsets stay in the model from one call to
// the next, so the calls within a test build on each other. narrow casts each unit to a char,
// which is enough for the ASCII texts compared here.
std::string narrow(const std::u16string& text) { return std::string(text.begin(), text.end()); }

// A list of n items, 100 × 100 pixels on screen, every item ticked.
CheckListModel listOf(size_t n) {
    CheckListModel list;
    list.items.assign(n, CheckListItem{1, 0, 0, 0, 0});
    // assign copies one item n times, so each copy needs its own row number afterwards.
    for (size_t i = 0; i < n; ++i) list.items[i].row = int32_t(i);
    // The expected offsets and visible rows below rest on this size: 20 items are 350 pixels of
    // content, which leaves 350 - 100 = 250 to scroll.
    list.setClientSize(100, 100);
    return list;
}

std::string selectedMarks(const CheckListModel& list) {
    std::string marks;
    for (const CheckListItem& item : list.items) marks += item.selected ? 'S' : '.';
    return marks;
}

std::string checkedMarks(const CheckListModel& list) {
    std::string marks;
    for (const CheckListItem& item : list.items) marks += item.checked ? 'x' : '.';
    return marks;
}

constexpr int32_t kText = 50;  // an x on the item text, away from the check box

TEST(CheckListSuffix, CountAndPercentOrTotal) {
    struct Case {
        uint64_t count;
        double ratio;
        const char* text;
    };
    // A ratio up to and including 1 is printed as a percentage with two decimals, so 1.0 / 6 gives
    // 16.67%. A larger one is printed as a number before the count, as in 12 / 340.
    const Case cases[] = {
        {3, 0.25, "  ( 3, 25.00% )"},
        {340, 12, "  ( 12 / 340 )"},
        {5, 1, "  ( 5, 100.00% )"},
        {1, 1.0 / 6, "  ( 1, 16.67% )"},
        {0, 0, "  ( 0, 0.00% )"},
    };
    for (const Case& c : cases) EXPECT_EQ(narrow(suffixText(CheckListItem{1, 0, 1, c.count, c.ratio})), c.text);
}

TEST(CheckListText, OnlyTheFirstLineUnlessMultiLine) {
    EXPECT_EQ(shownText(u"one\ntwo", false), u"one");
    EXPECT_EQ(shownText(u"one\ntwo", true), u"one\ntwo");
    EXPECT_EQ(shownText(u"plain", false), u"plain");
    // A text that starts with a line break has an empty first line; the second line is not shown
    // in its place.
    EXPECT_EQ(shownText(u"\nsecond", false), u"");
}

TEST(CheckListClick, SelectionFollowsTheModifierKeys) {
    struct Click {
        int32_t y;
        bool shift, ctrl;
    };
    struct Case {
        const char* name;
        std::vector<Click> clicks;
        const char* selected;
        int lastIndex;
    };
    // A shift click leaves the anchor where it was and replaces the earlier span: from anchor 2,
    // row 5 selects 2 to 5, then row 0 selects 0 to 2. Six rows end at y = 96, so y = 97 hits no
    // item, clears the selection and reports -1.
    const Case cases[] = {
        {"single", {{16 * 2 + 3, false, false}}, "..S...", 2},
        {"another replaces", {{16 * 2, false, false}, {16 * 4, false, false}}, "....S.", 4},
        {"ctrl adds", {{16 * 1, false, false}, {16 * 4, false, true}}, ".S..S.", 4},
        {"shift spans from the anchor", {{16 * 4, false, false}, {16 * 1, true, false}}, ".SSSS.", 1},
        {"shift spans twice from one anchor", {{16 * 2, false, false}, {16 * 5, true, false}, {16 * 0, true, false}},
         "SSS...", 0},
        {"below the last clears", {{16 * 2, false, false}, {16 * 6 + 1, false, false}}, "......", -1},
    };
    for (const Case& c : cases) {
        CheckListModel list = listOf(6);
        // -2 is neither an index nor the -1 for no item, so a callback that never ran would show
        // up.
        int reported = -2;
        list.onSelect = [&](CheckListModel&, int index) { reported = index; };
        for (const Click& click : c.clicks) list.click(kText, click.y, click.shift, click.ctrl);
        EXPECT_EQ(selectedMarks(list), c.selected) << c.name;
        EXPECT_EQ(reported, c.lastIndex) << c.name;
        EXPECT_EQ(checkedMarks(list), "xxxxxx") << c.name;  // selecting never ticks
    }
}

TEST(CheckListClick, CheckBoxTogglesTheItemOrEverySelectedOne) {
    CheckListModel list = listOf(8);
    std::vector<int> checks;
    list.onCheck = [&](CheckListModel&, int index) { checks.push_back(index); };
    list.click(kText, 16 * 1, false, false);
    list.click(kText, 16 * 5, true, false);  // five items selected: 1 to 5
    // y = 56 falls in row 3. As that row is selected, the click unticks all of rows 1 to 5.
    list.click(6, 16 * 3 + 8, false, false);  // the check box of a selected item
    EXPECT_EQ(checkedMarks(list), "x.....xx");
    EXPECT_EQ(selectedMarks(list), ".SSSSS..");  // a check-box click leaves the selection alone
    list.click(6, 16 * 3, false, false);
    EXPECT_EQ(checkedMarks(list), "xxxxxxxx");
    // y = 112 is below the 100-pixel client and still hits row 7: the hit test goes by the rows,
    // not by the client height.
    list.click(6, 16 * 7, false, false);  // not selected: only itself
    EXPECT_EQ(checkedMarks(list), "xxxxxxx.");
    list.click(6, 16 * 9, false, false);  // below the last item: reported, nothing ticked
    // One report comes for each click and names the clicked row, even when five items changed with
    // it.
    EXPECT_EQ(checks, (std::vector<int>{3, 3, 7, -1}));
    EXPECT_EQ(checkedMarks(list), "xxxxxxx.");
}

TEST(CheckListClick, CheckBoxColumnFollowsTheHorizontalOffset) {
    CheckListModel list = listOf(3);
    // The content has to be wider than the 100-pixel client, or there would be nothing to scroll
    // sideways.
    list.growContentWidth(400);
    ASSERT_TRUE(list.scroll(false, CheckListScroll::LineDown));  // 16 pixels to the right
    // The offset is added to x before the test: 16 + 6 = 22 is past the box's right edge at 19.
    EXPECT_FALSE(list.onCheckBox(6));
    EXPECT_TRUE(list.onCheckBox(0));  // 16 + 0 is on the box, which runs from 3 to 19
    list.settings.showChecks = false;
    EXPECT_FALSE(list.onCheckBox(0));
}

TEST(CheckListClick, DoubleClickTogglesOnlyWhenAskedTo) {
    CheckListModel list = listOf(3);
    list.doubleClick(kText, 16, false, false);
    EXPECT_EQ(checkedMarks(list), "xxx");
    list.settings.doubleClickToggles = true;
    list.doubleClick(kText, 16, false, false);
    EXPECT_EQ(checkedMarks(list), "x.x");
    // Row 2 ends up unticked, so it was toggled once; a second toggle by the double click would
    // have ticked it again.
    list.doubleClick(6, 16 * 2, false, false);  // on a check box the click alone toggles
    EXPECT_EQ(checkedMarks(list), "x..");
}

TEST(CheckListSelectAll, FirstItemTicksOrUnticksEveryItem) {
    CheckListModel list = listOf(4);
    list.onCheck = selectAllRule;
    list.click(6, 0, false, false);
    EXPECT_EQ(checkedMarks(list), "....");
    list.click(6, 16 * 2, false, false);
    EXPECT_EQ(checkedMarks(list), "..x.");  // another item changes only itself
    // The other items take the first item's new state instead of each flipping its own: row 2 was
    // ticked already and stays so.
    list.click(6, 0, false, false);
    EXPECT_EQ(checkedMarks(list), "xxxx");
}

TEST(CheckListScroll, MovesClampedToTheContent) {
    // 20 items: content height 30 + 320 = 350, client 100, so the vertical offset runs 0 … 250.
    struct Case {
        const char* name;
        CheckListScroll action;
        int32_t track;
        int32_t start, expected;
    };
    // A line is 16 pixels and a page the client height of 100. Page down from 200 would reach 300
    // and stops at 250.
    const Case cases[] = {
        {"line down", CheckListScroll::LineDown, 0, 0, 16},
        {"line up at the top", CheckListScroll::LineUp, 0, 0, 0},
        {"page down", CheckListScroll::PageDown, 0, 20, 120},
        {"page up", CheckListScroll::PageUp, 0, 120, 20},
        {"page down at the end", CheckListScroll::PageDown, 0, 200, 250},
        {"track", CheckListScroll::Track, 77, 0, 77},
        {"track beyond", CheckListScroll::Track, 9000, 0, 250},
        {"bottom", CheckListScroll::Bottom, 0, 0, 250},
        {"top", CheckListScroll::Top, 0, 130, 0},
    };
    for (const Case& c : cases) {
        CheckListModel list = listOf(20);
        list.scroll(true, CheckListScroll::Track, c.start);
        // The start must lie within 0 to 250; a clamped one would make the expectations below
        // meaningless.
        ASSERT_EQ(list.offsetY(), c.start) << c.name;
        // scroll returns whether the offset changed, so line up at the top gives false.
        EXPECT_EQ(list.scroll(true, c.action, c.track), c.expected != c.start) << c.name;
        EXPECT_EQ(list.offsetY(), c.expected) << c.name;
    }
}

TEST(CheckListScroll, WheelStepsAndShiftScrollsSideways) {
    CheckListModel list = listOf(20);
    // Without the extra width the sideways turn below could not move anything.
    list.growContentWidth(300);
    EXPECT_TRUE(list.wheel(-120, false));  // towards the user: down
    EXPECT_EQ(list.offsetY(), 80);
    EXPECT_TRUE(list.wheel(120, false));
    EXPECT_EQ(list.offsetY(), 0);
    EXPECT_FALSE(list.wheel(120, false));  // already at the top
    // With shift the same turn moves 30 pixels to the right and leaves the vertical offset alone.
    EXPECT_TRUE(list.wheel(-120, true));
    EXPECT_EQ(list.offsetX(), 30);
    EXPECT_EQ(list.offsetY(), 0);
}

TEST(CheckListRefresh, ShrinkingItemsBringsTheLastItemToTheBottom) {
    CheckListModel list = listOf(40);
    list.scroll(true, CheckListScroll::Bottom);
    EXPECT_EQ(list.offsetY(), 30 + 40 * 16 - 100);
    list.items.resize(10);
    // The items were resized directly, so refresh has to fit the old offset to the new content:
    // 570 becomes 30 + 160 - 100 = 90.
    list.refresh();
    EXPECT_EQ(list.offsetY(), 30 + 10 * 16 - 100);
    list.items.resize(3);
    list.refresh();
    // Three items need only 78 of the 100 pixels; the offset stops at 0 and does not become -22.
    EXPECT_EQ(list.offsetY(), 0);
    EXPECT_EQ(list.contentWidth(), 30 + 3 + 16 + 3);
}

TEST(CheckListPaint, OnlyTheRowsOnScreenOfAMillionItems) {
    CheckListModel list = listOf(1'000'000);
    CheckListModel::Visible visible = list.visibleItems();
    EXPECT_EQ(visible.first, 0u);
    EXPECT_EQ(visible.firstTop, 0);
    // end is one past the last visible row: 100 / 16 = 6.25, so a seventh row is partly shown.
    EXPECT_EQ(visible.end, 7u);  // 100 pixels: rows 0 … 6, the last one cut
    // The 5 extra pixels cut the first row, which therefore starts at -5. Seven rows from there
    // reach y = 107 and cover the client.
    list.scroll(true, CheckListScroll::Track, 16 * 500'000 + 5);
    visible = list.visibleItems();
    EXPECT_EQ(visible.first, 500'000u);
    EXPECT_EQ(visible.firstTop, -5);
    EXPECT_EQ(visible.end, 500'007u);
    list.scroll(true, CheckListScroll::Bottom);
    visible = list.visibleItems();
    EXPECT_EQ(visible.end, 1'000'000u);
    // At the bottom the last row ends at y = 70, so 69 is still on it and 71 is already in the
    // margin.
    EXPECT_EQ(list.indexAt(100 - 30 - 1), 999'999);  // the last item sits above the 30-pixel margin
    EXPECT_EQ(list.indexAt(100 - 30 + 1), -1);
}

TEST(CheckListModel, SettingsFollowTheScreensDpiAndComeBack) {
    CheckListModel list;
    rescaleSettings(list.settings, 96, 144);
    // s is a reference, so the checks after the second rescaling see the changed settings too.
    const CheckListSettings& s = list.settings;
    EXPECT_EQ(s.itemHeight, 24);
    EXPECT_EQ(s.iconSize, 24);
    EXPECT_EQ(s.leftMargin, 5);  // 4.5 rounds up
    EXPECT_EQ(s.extraWidth, 45);
    // The hit tests use them: the check boxes run from 5 to 29, the items are 24 high.
    list.items.assign(3, CheckListItem{});
    list.setClientSize(200, 200);
    EXPECT_TRUE(list.onCheckBox(28));
    EXPECT_FALSE(list.onCheckBox(30));
    // Row 1 covers y = 24 to 47, and 49 is in row 2; with the unscaled height of 16 both would be
    // in other rows.
    EXPECT_EQ(list.indexAt(47), 1);
    EXPECT_EQ(list.indexAt(49), 2);
    // Rounding does not pile up on the way back: the margin went from 3 to 5, and 5 * 96 / 144 =
    // 3.33 gives 3 again.
    rescaleSettings(list.settings, 144, 96);
    const CheckListSettings defaults;
    EXPECT_EQ(s.itemHeight, defaults.itemHeight);
    EXPECT_EQ(s.leftMargin, defaults.leftMargin);
    EXPECT_EQ(s.wheelStepY, defaults.wheelStepY);
}

}  // namespace
