// Replace and replace all: the replacement in each mode, script cells, locks, bad patterns and undo.
#include "CommandFixtures.h"
#include "FindFixtures.h"
#include "ModelSnapshot.h"
#include "commands/CellEdit.h"
#include "commands/CommandHistory.h"
#include "operations/FindReplace.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

// Runs replaceAll and replaceNext on small tables and checks the cell texts, the counts, the
// status line shown to the user and the undo history. The options come from replacing(), whose
// defaults are a plain search that ignores case and accepts part of a cell. Many tests take a
// ModelSnapshot once the table is set up and compare it at the end, to show either that undo
// restores everything or that a refused replacement left no trace. Setup writes to the table
// without going through the history, so the undo stack and isModified() reflect the replacements
// alone.
FindOptions replacing(const std::string& find, const std::string& replace, FindMode mode = FindMode::Normal,
                      bool wholeCell = false, bool matchCase = false) {
    return findOptions(find, replace, mode, wholeCell, matchCase);
}

// GoogleTest builds a new fixture for each test, so the table, the history and the selection start
// afresh. The tests place their cells in rows and columns 1 to 3.
struct ReplaceTest : ::testing::Test {
    Table model;
    CommandHistory manager;
    Selection selection;

    ReplaceTest() { model.resize(4, 4); }

    FindOutcome all(const FindOptions& o) { return replaceAll(model, manager, selection, o); }

    // A script cell of the given kind with its source.
    void setScript(int32_t row, int32_t col, const std::u16string& source, CellKind kind) {
        CellEdit command(model, singleCell(row, col));
        command.enterScriptText(source, kind, false);
        // Executed directly and not through manager, so this setup step does not appear as
        // something to undo.
        command.execute();
    }
};

TEST_F(ReplaceTest, ReplaceAllChangesNumbersAndTextsAsOneCommand) {
    fillCells(model, {{"121", "a1", "xyz"}, {"7", "3.1", ""}});
    const ModelSnapshot before(model);
    const FindOutcome outcome = all(replacing("1", "2"));
    // Counts cells, not occurrences: "121" holds two matches but adds one, and "a1" and "3.1" add
    // one each.
    EXPECT_EQ(outcome.count, 3);
    EXPECT_EQ(u8(outcome.status), "全部替换结果：全文替换文本3处.");
    // The new text of a number cell is read as a number again: 121 becomes the integer 222, and
    // 3.1 becomes the real number 3.2 further down.
    EXPECT_EQ(kindAt(model, 1, 1), CellKind::Integer);
    EXPECT_EQ(model.cellAt(1, 1).integer(), 222);
    EXPECT_EQ(textAt(model, 1, 2), "a2");
    EXPECT_EQ(kindAt(model, 2, 2), CellKind::Real);
    EXPECT_EQ(textAt(model, 2, 2), "3.2");
    // Three cells changed in one command, so a single undo brings them all back.
    EXPECT_EQ(manager.undoStack().size(), 1u);
    manager.undo();
    EXPECT_EQ(ModelSnapshot(model), before);
}

// The search sees the written form of a number: "nan", "inf" and "-inf". "INF" matches the two
// infinities because case is ignored, and the minus sign of the second is left standing in "-x".
TEST_F(ReplaceTest, NumbersThatAreNotFiniteReadAsNanAndInf) {
    model.setNumber(1, 1, std::numeric_limits<double>::quiet_NaN());
    model.setNumber(1, 2, std::numeric_limits<double>::infinity());
    model.setNumber(1, 3, -std::numeric_limits<double>::infinity());
    model.setInteger(2, 1, 10);
    const ModelSnapshot before(model);
    EXPECT_EQ(all(replacing("INF", "x")).count, 2);
    EXPECT_EQ(textAt(model, 1, 2), "x");
    EXPECT_EQ(textAt(model, 1, 3), "-x");
    EXPECT_EQ(all(replacing("nan", "y", FindMode::Normal, true, true)).count, 1);
    EXPECT_EQ(textAt(model, 1, 1), "y");
    EXPECT_EQ(textAt(model, 2, 1), "10");
    // Two replacements were made, each a command of its own, so two undos are needed to get back
    // to the snapshot.
    manager.undo();
    manager.undo();
    EXPECT_EQ(ModelSnapshot(model), before);
}

struct TextCase {
    std::string cell;
    FindOptions options;
    std::string result;
};

TEST_F(ReplaceTest, TheCellReplacementInEachMode) {
    // Matches do not overlap: "aaaa" with "aa" to "b" gives "bb". Whole-cell mode needs the
    // pattern to cover the full text, so the regular expression "a+" changes "aaa" but not "aab".
    // In the row with "$`$'", the match "b" is replaced by what stands before it and after it, "a"
    // and "c", so "abc" becomes "aacc".
    const std::vector<TextCase> cases = {
        {"xax", replacing("x", "X"), "XaX"},
        {"XaX", replacing("x", "-", FindMode::Normal, false, true), "XaX"},
        {"aaaa", replacing("aa", "b"), "bb"},
        {"AB", replacing("ab", "cd", FindMode::Normal, true), "cd"},
        {"abc", replacing("ab", "cd", FindMode::Normal, true), "abc"},
        {"a\tb", replacing("\\t", "\\n", FindMode::Extended), "a\nb"},
        {"John Smith", replacing("(\\w+)\\s(\\w+)", "$2, $1", FindMode::Regex), "Smith, John"},
        {"Hello", replacing("L+", "[$&]", FindMode::Regex), "He[ll]o"},
        {"Hello", replacing("L+", "[$&]", FindMode::Regex, false, true), "Hello"},
        {"abc", replacing("b", "$`$'", FindMode::Regex), "aacc"},
        {"aaa", replacing("a+", "x", FindMode::Regex, true), "x"},
        {"aab", replacing("a+", "x", FindMode::Regex, true), "aab"},
        {"12", replacing("1", "x"), "x2"},
    };
    for (const TextCase& c : cases) {
        SCOPED_TRACE(c.cell + " / " + u8(c.options.findText));
        // A new table for each row, with the text in its cell (1, 1), so no row sees the result of
        // another.
        Table one;
        one.resize(2, 2);
        one.setText(1, 1, u16(c.cell));
        replaceAll(one, manager, Selection{}, c.options);
        EXPECT_EQ(textAt(one, 1, 1), c.result);
    }
}

// Writing the new source back must not turn the cell into a plain text or a number; its kind is
// checked along with its text.
TEST_F(ReplaceTest, AScriptCellStaysAScript) {
    setScript(1, 1, u"x = 1", CellKind::PythonScript);
    EXPECT_EQ(all(replacing("1", "2")).count, 1);
    EXPECT_EQ(kindAt(model, 1, 1), CellKind::PythonScript);
    EXPECT_EQ(textAt(model, 1, 1), "x = 2");
}

// replaceNext works in two steps: it replaces in the selected cell if that cell matches, then
// moves the selection to the next match. From (1, 1) it passes over "dog" and lands on (1, 3).
TEST_F(ReplaceTest, ReplaceNextChangesTheStartCellAndMovesOn) {
    fillCells(model, {{"cat", "dog", "cat"}});
    selection = singleCell(1, 1);
    ReplaceOutcome outcome = replaceNext(model, manager, selection, replacing("CAT", "cow"));
    EXPECT_EQ(textAt(model, 1, 1), "cow");
    EXPECT_EQ(u8(outcome.replace.status), "替换结果：替换了1处文本.");
    EXPECT_EQ(selection, singleCell(1, 3));
    outcome = replaceNext(model, manager, selection, replacing("CAT", "cow"));
    EXPECT_EQ(textAt(model, 1, 3), "cow");
    // The only match has gone: the find that follows finds nothing, the selection stays.
    EXPECT_FALSE(outcome.find.found);
    EXPECT_EQ(selection, singleCell(1, 3));
    // The selected cell now holds "cow", so there is nothing to replace and no further match. The
    // status quotes the search text as typed, in capitals, and no third command reaches the undo
    // stack.
    outcome = replaceNext(model, manager, selection, replacing("CAT", "cow"));
    EXPECT_EQ(u8(outcome.replace.status), "替换结果：全文查找不到文本 'CAT'.");
    EXPECT_EQ(manager.undoStack().size(), 2u);
}

// The two halves of replaceNext are independent: the lock stops the replacement, reported as 0
// places, but the find that follows still moves the selection from (1, 1) to (1, 2).
TEST_F(ReplaceTest, ALockedTableIsNotChangedButReplaceNextStillMoves) {
    fillCells(model, {{"cat", "cat"}});
    model.setAttribute(AttrLocked, 1);
    // Taken after the lock is set, so the attribute is part of the state compared at the end.
    const ModelSnapshot before(model);
    selection = singleCell(1, 1);
    const ReplaceOutcome next = replaceNext(model, manager, selection, replacing("cat", "cow"));
    EXPECT_EQ(u8(next.replace.status), "替换结果：替换了0处文本.");
    EXPECT_EQ(selection, singleCell(1, 2));
    const FindOutcome outcome = all(replacing("cat", "cow"));
    EXPECT_EQ(u8(outcome.status), "全部替换结果：全文替换文本0处.");
    EXPECT_EQ(ModelSnapshot(model), before);
    EXPECT_FALSE(manager.isModified());
}

// The cells contain exactly "a(b", which a plain search would find. That they stay unchanged shows
// that a pattern with an unclosed group is not searched for as plain text instead.
TEST_F(ReplaceTest, ABadPatternChangesNeitherTheTableNorTheSelection) {
    fillCells(model, {{"a(b", "a(b"}});
    selection = singleCell(1, 1);
    const ModelSnapshot before(model);
    const FindOptions bad = replacing("a(b", "x", FindMode::Regex);
    const ReplaceOutcome next = replaceNext(model, manager, selection, bad);
    EXPECT_TRUE(next.replace.failed);
    EXPECT_EQ(u8(next.replace.status), "正则表达式有误，未作任何更改：'a(b'.");
    const FindOutcome outcome = all(bad);
    EXPECT_TRUE(outcome.failed);
    EXPECT_EQ(outcome.count, 0);
    EXPECT_EQ(selection, singleCell(1, 1));
    EXPECT_EQ(ModelSnapshot(model), before);
    EXPECT_FALSE(manager.isModified());
}

// "ab" matches and could be replaced, but the 40 letters in (3, 3) make the same pattern give up.
// The replacement is all or nothing: a failure in one cell must also keep the change to the other
// out of the table and out of the history.
TEST_F(ReplaceTest, APatternThatGivesUpPartWayChangesNothing) {
    fillCells(model, {{"ab", "x"}});
    model.setText(3, 3, std::u16string(40, u'a'));
    const ModelSnapshot before(model);
    const FindOutcome outcome = all(replacing("(a+)+b", "y", FindMode::Regex));
    EXPECT_TRUE(outcome.failed);
    EXPECT_EQ(ModelSnapshot(model), before);
    EXPECT_FALSE(manager.isModified());
}

TEST_F(ReplaceTest, NothingToReplaceMakesNoCommand) {
    fillCells(model, {{"abc"}});
    EXPECT_EQ(all(replacing("zzz", "y")).count, 0);
    // The count is of matching cells, so it is 1 here even though no command is made.
    EXPECT_EQ(all(replacing("abc", "abc")).count, 1);  // matched, but the cell does not change
    EXPECT_FALSE(manager.isModified());
    // An empty search text is not run at all, which ran reports; a count of 0 alone would look
    // like a search without a match.
    EXPECT_FALSE(all(replacing("", "y")).ran);
}

}  // namespace
