// The marks a comparison leaves on the grid: what each cell and row header is painted with, and
// the walk of F7 and Shift+F7 over the differences.
#include "CommandFixtures.h"
#include "view/ComparisonMarks.h"

#include <gtest/gtest.h>

namespace {

struct ComparisonMarksTest : ::testing::Test {
    Table a, b;
    ComparisonMarks marks;

    void SetUp() override {
        // By key: k2 changed in column 2, k3 only here, k4 and k5 only there (below k1 and k2).
        a.resize(4, 3);
        b.resize(5, 3);
        fillCells(a, {{"k1", "x"}, {"k2", "y"}, {"k3", "z"}});
        fillCells(b, {{"k1", "x"}, {"k4", ""}, {"k2", "Y"}, {"k5", ""}});
        marks.show(compareTables(a, b, {1}));
    }
};

TEST_F(ComparisonMarksTest, CellsAndRowsArePaintedByWhatChanged) {
    EXPECT_TRUE(marks.active());
    EXPECT_EQ(marks.cellFill(2, 2), kChangedCellColour);
    EXPECT_EQ(marks.cellFill(2, 1), std::nullopt);
    EXPECT_EQ(marks.cellFill(3, 1), kOnlyHereRowColour);
    EXPECT_EQ(marks.rowFill(3), kOnlyHereRowColour);
    EXPECT_EQ(marks.rowFill(1), std::nullopt);
    EXPECT_TRUE(marks.otherRowsBelow(1));
    EXPECT_TRUE(marks.otherRowsBelow(2));
    EXPECT_FALSE(marks.otherRowsBelow(3));
    EXPECT_EQ(marks.summary(), (ComparisonSummary{1, 2, 1, 1, 0}));
    marks.clear();
    EXPECT_FALSE(marks.active());
    EXPECT_EQ(marks.cellFill(2, 2), std::nullopt);
    EXPECT_FALSE(marks.otherRowsBelow(1));
    EXPECT_EQ(marks.nextDifference({1, 1}, true), std::nullopt);
}

TEST_F(ComparisonMarksTest, F7AndShiftF7WalkTheDifferencesInReadingOrder) {
    // The stops: row 1 (rows of B below it), row 2 (below it too, and its changed cell), row 3.
    const std::vector<GridPosition> forward = {{1, 1}, {2, 1}, {2, 2}, {3, 1}};
    GridPosition at{1, 0};
    for (const GridPosition& expected : forward) {
        const std::optional<GridPosition> next = marks.nextDifference(at, true);
        ASSERT_TRUE(next);
        EXPECT_EQ(*next, expected);
        at = *next;
    }
    EXPECT_EQ(marks.nextDifference(at, true), std::nullopt);
    EXPECT_EQ(marks.nextDifference({3, 1}, false), (GridPosition{2, 2}));
    EXPECT_EQ(marks.nextDifference({1, 1}, false), std::nullopt);
}

TEST(ComparisonMarks, RepeatedKeysAreGreyAndEqualTablesMarkNothing) {
    Table a, b;
    a.resize(3, 2);
    b.resize(2, 2);
    fillCells(a, {{"k"}, {"k"}});
    fillCells(b, {{"k"}});
    ComparisonMarks marks;
    marks.show(compareTables(a, b, {1}));
    EXPECT_EQ(marks.rowFill(1), kDuplicateKeyColour);
    EXPECT_EQ(marks.rowFill(2), kDuplicateKeyColour);
    marks.show(compareTables(b, b, {}));
    EXPECT_TRUE(marks.active());
    EXPECT_EQ(marks.rowFill(1), std::nullopt);
    EXPECT_EQ(marks.nextDifference({0, 0}, true), std::nullopt);
}

}  // namespace
