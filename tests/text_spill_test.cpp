// Long texts running on into the empty cells to their right: how far, and over which cells.
#include "ScriptFixtures.h"
#include "model/Table.h"
#include "view/TextSpill.h"

#include <gtest/gtest.h>

namespace {

// Columns 1…9 are 10 wide, column 5 hidden (0). Row 1: a long text in A, B and C empty, a short one
// in D; row 2: a long text in B, then only the hidden column's text; row 3: a number and a script.
struct Row {
    Table model;
    LineSize width = [this](int32_t col) { return col == 5 ? 0 : 10; };

    Row() {
        model.resize(4, 10);
        model.setText(1, 1, u"long");
        model.setText(1, 4, u"x");
        model.setText(2, 2, u"long");
        model.setText(2, 5, u"hidden");
        model.setInteger(3, 1, 123456789);
        putScript(model, 3, 3, CellKind::ExprtkScript, "1+1");
    }
};

TEST(TextSpill, ATextTakesEmptyCellsUntilItFitsOrMeetsAFilledOne) {
    struct Case {
        int32_t row, col, room;
        int32_t end;
    };
    const Case cases[] = {
        {1, 1, 10, 1},   // fits its cell
        {1, 1, 15, 2},   // one more cell holds it
        {1, 1, 25, 3},
        {1, 1, 95, 3},   // D is filled: the text stops before it
        {2, 2, 25, 4},
        {2, 2, 35, 6},   // the hidden column E takes no room, and its text stops nothing
        {2, 2, 1000, 9}, // to the last column
        {3, 9, 50, 9},   // the last column has nothing to its right
    };
    Row r;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.row << "," << c.col << " room " << c.room);
        EXPECT_EQ(spillEnd(r.model, c.row, c.col, c.room, r.width), c.end);
    }
}

TEST(TextSpill, OnlyTextsSpill) {
    Row r;
    EXPECT_TRUE(maySpill(r.model, 1, 1));
    EXPECT_FALSE(maySpill(r.model, 1, 2));  // empty
    EXPECT_FALSE(maySpill(r.model, 3, 1));  // a number, drawn flush right
    EXPECT_FALSE(maySpill(r.model, 3, 3));  // a script's source
}

TEST(TextSpill, TheSpillsOfARowShown) {
    struct Case {
        int32_t row, firstCol, lastCol, room;
        std::vector<TextSpill> spills;
    };
    const Case cases[] = {
        {1, 1, 9, 25, {{1, 3}}},
        {1, 1, 9, 5, {}},                // everything fits
        {1, 3, 9, 25, {{1, 3}}},         // the text from A still shows in C
        {1, 3, 9, 15, {}},               // it ends in B, left of the view
        {1, 4, 9, 95, {}},               // D is filled: nothing reaches it from the left
        {2, 6, 9, 35, {{2, 6}}},         // from the left over the hidden column
        {3, 1, 9, 1000, {}},             // a number and a script never spill
    };
    Row r;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.row << " columns " << c.firstCol << "…" << c.lastCol);
        // Only the cells that hold a text are asked for their room; the short ones fit.
        const LineSize room = [&](int32_t col) {
            EXPECT_TRUE(maySpill(r.model, c.row, col)) << col;
            return r.model.getText(c.row, col) == u"long" ? c.room : 5;
        };
        EXPECT_EQ(rowSpills(r.model, c.row, c.firstCol, c.lastCol, r.width, room), c.spills);
    }
}

}  // namespace
