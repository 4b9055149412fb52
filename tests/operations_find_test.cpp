// Find next and previous: which cells match in each mode, wrapping, bad patterns, extended escapes.
#include "CommandFixtures.h"
#include "FindFixtures.h"
#include "ModelSnapshot.h"
#include "operations/ExtendedEscapes.h"
#include "operations/FindReplace.h"

#include <gtest/gtest.h>

#include <chrono>

namespace {

// Builds search options with an empty replacement. By default a match may be part of a cell,
// ignores case, and the search wraps round the table.
FindOptions options(const std::string& find, FindMode mode = FindMode::Normal, bool wholeCell = false,
                    bool matchCase = false, bool wrap = true) {
    return findOptions(find, "", mode, wholeCell, matchCase, wrap);
}

// A small table whose data cells start at row 1 and column 1, and a selection that findNext and
// findPrevious move in place. Counting takes no selection, so count looks at the table alone.
struct FindTest : ::testing::Test {
    Table model;
    Selection selection;

    FindTest() { model.resize(5, 4); }

    int64_t count(const FindOptions& o) { return countMatches(model, o).count; }
};

TEST_F(FindTest, TheKindOfTheFindTextDecidesWhichCellsAreLookedAt) {
    // 12, 7 and -3 are stored as integers and 2.5 as a decimal; the other two are texts. So "2" is
    // found in x2y, 12 and 2.5, while "-" misses -3 because a text search passes over number
    // cells.
    fillCells(model, {{"x2y", "12", "2.5"}, {"xyz", "7", "-3"}});
    EXPECT_EQ(count(options("2")), 3);    // an integer: every kind of cell
    EXPECT_EQ(count(options("x")), 2);    // a text: never a number cell
    EXPECT_EQ(count(options("2.5")), 1);  // a decimal: not the integers
    EXPECT_EQ(count(options(".")), 1);    // '.' is a decimal too
    EXPECT_EQ(count(options("-")), 0);    // a text
    EXPECT_EQ(u8(countMatches(model, options("2")).status), "计数：3 处匹配.");
}

// One cell's text, one set of options, and whether the cell should count as a match.
struct MatchCase {
    std::string cell;
    FindOptions options;
    bool matches;
};

TEST_F(FindTest, WholeCellCaseAndModesDecideAMatch) {
    // Only the extended mode turns \t into a tab; in normal mode it is a backslash and a "t". An
    // unknown escape such as \q stands for its letter, and a backslash at the end stays. The
    // strings with NULs are given their length of 6, as they would otherwise end after "ab".
    const std::vector<MatchCase> cases = {
        {"ab", options("ab", FindMode::Normal, true), true},
        {"AB", options("ab", FindMode::Normal, true), true},
        {"AB", options("ab", FindMode::Normal, true, true), false},
        {"abc", options("ab", FindMode::Normal, true), false},
        {"xABy", options("ab"), true},
        {"a\tb", options("a\\tb", FindMode::Extended), true},
        {"a\tb", options("a\\tb"), false},
        {"q", options("\\q", FindMode::Extended, true), true},
        {"a\\", options("a\\", FindMode::Extended, true), true},
        // The pattern is lower-cased with the text: [A-Z]+ finds letters of either case, \D digits.
        {"HELLO", options("^[A-Z]+$", FindMode::Regex), true},
        {"abc1", options("\\D", FindMode::Regex), true},
        {"abc", options("\\D", FindMode::Regex), false},
        {"abc", options("\\D", FindMode::Regex, false, true), true},
        {"abcd", options("b.", FindMode::Regex), true},
        {"abcd", options("b.", FindMode::Regex, true), false},
        {"line\nbreak", options("e\\nb", FindMode::Regex), true},
        // A NUL is a character of the text: what follows it is searched too.
        {std::string("ab\0\0cd", 6), options("cd"), true},
        {std::string("ab\0\0cd", 6), options("b\\0\\0c", FindMode::Extended), true},
        {std::string("ab\0\0cd", 6), options(std::string("ab\0\0cd", 6), FindMode::Normal, true), true},
        {std::string("ab\0\0cd", 6), options("ab", FindMode::Normal, true), false},
    };
    for (const MatchCase& c : cases) {
        SCOPED_TRACE(c.cell + " / " + u8(c.options.findText));
        // A table with a single filled cell keeps the count at 0 or 1. The text is set directly,
        // so control characters and NULs reach the cell as they are.
        Table one;
        one.resize(2, 2);
        one.setText(1, 1, u16(c.cell));
        EXPECT_EQ(countMatches(one, c.options).count, c.matches ? 1 : 0);
    }
}

TEST_F(FindTest, FindNextGoesRowByRowAndWrapsBackToTheStartCell) {
    fillCells(model, {{"hit", "", "hit"}, {"", "hit", ""}});
    // The start cell is itself a hit, but the search begins behind it. It is therefore found
    // third, once the search has wrapped, and the fourth call repeats the first result.
    selection = singleCell(1, 1);
    std::vector<std::pair<int32_t, int32_t>> visited;
    for (int i = 0; i < 4; ++i) {
        // Each call continues from the selection the last one left, so the loop walks through the
        // hits. The status reports one place found each time, not the total of three.
        const FindOutcome outcome = findNext(model, selection, options("hit"));
        ASSERT_TRUE(outcome.found);
        EXPECT_EQ(u8(outcome.status), "查找结果：1 处地方被查找到.");
        visited.emplace_back(selection.firstRow, selection.firstCol);
    }
    EXPECT_EQ(visited, (std::vector<std::pair<int32_t, int32_t>>{{1, 3}, {2, 2}, {1, 1}, {1, 3}}));
    // All three row and column pairs of the selection end on the found cell.
    EXPECT_EQ(selection, (Selection{1, 3, 1, 3, 1, 3}));
}

TEST_F(FindTest, FindPreviousGoesBackAndFromARowStartToTheRowAbove) {
    fillCells(model, {{"", "", "hit"}, {"hit", "", ""}});
    // Nothing lies to the left of column 1, so the search goes on from the right end of row 1. The
    // second call finds nothing before (1, 3) and comes round from the bottom to the cell it
    // started from.
    selection = singleCell(2, 1);
    ASSERT_TRUE(findPrevious(model, selection, options("hit")).found);
    EXPECT_EQ(selection, singleCell(1, 3));
    ASSERT_TRUE(findPrevious(model, selection, options("hit")).found);  // wraps to the bottom
    EXPECT_EQ(selection, singleCell(2, 1));
}

TEST_F(FindTest, WithoutWrapTheLastMatchEndsTheSearch) {
    fillCells(model, {{"hit"}, {"hit"}});
    // Starts on the last hit: going forward without wrapping finds nothing and must leave the
    // selection alone, while going back still reaches row 1.
    selection = singleCell(2, 1);
    const FindOutcome outcome = findNext(model, selection, options("hit", FindMode::Normal, false, false, false));
    EXPECT_FALSE(outcome.found);
    EXPECT_EQ(u8(outcome.status), "查找结果：全文查找不到文本 'hit'.");
    EXPECT_EQ(selection, singleCell(2, 1));
    ASSERT_TRUE(findPrevious(model, selection, options("hit", FindMode::Normal, false, false, false)).found);
    EXPECT_EQ(selection, singleCell(1, 1));
}

TEST_F(FindTest, AWholeSelectionStartsAtItsTopLeftCell) {
    fillCells(model, {{"hit", "", ""}, {"", "", "hit"}});
    selection = wholeTable();
    ASSERT_TRUE(findNext(model, selection, options("hit")).found);
    // The hit in (1, 1) is passed over, because that cell counts as the current one and the search
    // starts after it.
    EXPECT_EQ(selection, singleCell(2, 3));
}

TEST_F(FindTest, AnEmptyFindTextDoesNothing) {
    fillCells(model, {{"x"}});
    selection = singleCell(2, 2);
    // ran tells a search that never started from one that ran and found nothing.
    EXPECT_FALSE(findNext(model, selection, options("")).ran);
    EXPECT_FALSE(countMatches(model, options("")).ran);
    EXPECT_EQ(selection, singleCell(2, 2));
}

TEST_F(FindTest, ABadPatternLeavesTheSelectionAndSaysSo) {
    // The cell holds the pattern's own text, so the failures come from the unclosed bracket and
    // the plain search at the end can still find it.
    fillCells(model, {{"a(b"}});
    selection = singleCell(3, 3);
    // All three operations run, in the order written, before the first check, so the selection
    // compared after the loop has been through both searches.
    for (const FindOutcome& outcome : {findNext(model, selection, options("a(b", FindMode::Regex)),
                                       findPrevious(model, selection, options("a(b", FindMode::Regex)),
                                       countMatches(model, options("a(b", FindMode::Regex))}) {
        EXPECT_TRUE(outcome.failed);
        EXPECT_FALSE(outcome.found);
        EXPECT_EQ(u8(outcome.status), "正则表达式有误，未作任何更改：'a(b'.");
    }
    EXPECT_EQ(selection, singleCell(3, 3));
    // The same text is fine as plain text.
    EXPECT_EQ(count(options("a(b")), 1);
}

TEST_F(FindTest, APatternThatBacktracksForeverGivesUpWithoutMovingTheSelection) {
    // With no "b" in the text, (a+)+ can split a run of n letters in 2^(n-1) ways, and for 40
    // letters trying them all would not end in useful time. The search has to stop by its own
    // limit and report failure, not "not found".
    model.setText(2, 2, std::u16string(40, u'a'));
    selection = singleCell(1, 1);
    const auto start = std::chrono::steady_clock::now();
    const FindOutcome outcome = findNext(model, selection, options("(a+)+b", FindMode::Regex));
    EXPECT_TRUE(outcome.failed);
    EXPECT_EQ(u8(outcome.status), "正则表达式过于复杂，查找已停止，未作任何更改：'(a+)+b'.");
    EXPECT_EQ(selection, singleCell(1, 1));
    // A wide margin, so that a slow machine passes.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));
}

TEST(ExtendedEscapes, StandForControlCharactersOrThemselves) {
    // Escape letters work in either case, so \N is a line feed and \R a carriage return. \0 takes
    // no further digits or letters: the "d" after it is kept. The expected NUL is added as a
    // single character, because a literal containing it would be cut off there.
    EXPECT_EQ(unescapeExtended(u"a\\tb\\Nc\\0d\\B\\f\\R\\q\\\\"), std::u16string(u"a\tb\nc") + char16_t(0) +
                                                                    u"d\b\f\rq\\");
    // A backslash with nothing after it is kept as it is.
    EXPECT_EQ(unescapeExtended(u"end\\"), u"end\\");
}

}  // namespace
