// The cell edit command (typing, series fill, set kind, flags, locks, undo) and the command's text table.
#include "CommandFixtures.h"
#include "ModelSnapshot.h"
#include "commands/CellEdit.h"
#include "commands/SeriesFill.h"
#include "commands/CommandHistory.h"

#include <gtest/gtest.h>

namespace {

// Gives the tests a 20 by 10 table and a history to run commands on it. Row 0 and column 0 hold
// system data such as widths and hidden flags, so the data cells start at (1, 1). The table is
// declared before the history, so the history and the commands it owns are destroyed first, while
// the table they were built for still exists.
struct CellEditTest : ::testing::Test {
    Table model;
    CommandHistory manager;

    CellEditTest() { model.resize(20, 10); }

    // Builds a cell edit over the selection with `build` and hands it to the manager.
    template <class Build>
    void edit(const Selection& selection, Build build) {
        // The command is tied to the table and the selection here, then filled by the callback,
        // and only then handed over. After the move the history owns it, so tests look at the
        // table or the history, not at the command.
        auto command = std::make_unique<CellEdit>(model, selection);
        build(*command);
        manager.execute(std::move(command));
    }
    void type(const Selection& selection, const std::string& text, bool ctrl = false) {
        edit(selection, [&](CellEdit& c) { c.enterText(u16(text), ctrl); });
    }
};

// The grid covers the whole selected range, while the kind is compared only for the range's last
// cell.
struct FillCase {
    std::string text;
    bool ctrl;
    Selection selection;
    TextGrid expected;
    CellKind kind;
};

// With Ctrl the number grows by the row offset plus the column offset: "12" over three rows and
// two columns gives 12 + 2 + 1 = 15 in the bottom right corner. Text counts in its last run of
// digits, and leading zeros are lost even in the first cell ("item007" becomes "item7"). Text
// without digits is just repeated, and a real number grows by 1.
TEST_F(CellEditTest, TypedTextFillsTheRangeAndCountsWithCtrl) {
    const std::vector<FillCase> cases = {
        {"12", true, cellBlock(1, 1, 3, 2), {{"12", "13"}, {"13", "14"}, {"14", "15"}}, CellKind::Integer},
        {"12", false, cellBlock(1, 1, 3, 2), {{"12", "12"}, {"12", "12"}, {"12", "12"}}, CellKind::Integer},
        {"A9", true, cellBlock(1, 1, 3, 1), {{"A9"}, {"A10"}, {"A11"}}, CellKind::Text},
        {"item007", true, cellBlock(1, 1, 3, 1), {{"item7"}, {"item8"}, {"item9"}}, CellKind::Text},
        {"x5y", true, cellBlock(1, 1, 1, 2), {{"x5y", "x6y"}}, CellKind::Text},
        {"no digits", true, cellBlock(1, 1, 1, 2), {{"no digits", "no digits"}}, CellKind::Text},
        {"1.5", true, cellBlock(1, 1, 1, 2), {{"1.5", "2.5"}}, CellKind::Real},
        {"-2", true, cellBlock(1, 1, 1, 3), {{"-2", "-1", "0"}}, CellKind::Integer},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text + (c.ctrl ? " with Ctrl" : ""));
        // A new table for each case, so that no cell can pass on what an earlier case left there.
        Table fresh;
        fresh.resize(10, 10);
        CellEdit command(fresh, c.selection);
        command.enterText(u16(c.text), c.ctrl);
        command.execute();
        const CellRange r = effectiveRange(c.selection, fresh);
        EXPECT_EQ(textsOf(fresh, r.firstRow, r.firstCol, r.lastRow, r.lastCol), c.expected);
        // The last cell is furthest along the series. For "-2" over three columns it holds 0,
        // which must be a stored Integer and not an emptied cell.
        EXPECT_EQ(kindAt(fresh, r.lastRow, r.lastCol), c.kind);
    }
}

// Typed text becomes a number only in a narrow form: no spaces, no exponent, at most one point,
// and an Integer must fit 64 signed bits. A leading zero keeps "007" a Text, yet "-01" is an
// Integer, and a lone "." is a Real. The same cell is reused, so each entry also replaces a value
// of possibly another kind.
TEST_F(CellEditTest, NumberDetectionOfTypedText) {
    const std::vector<std::pair<std::string, CellKind>> cases = {
        {"007", CellKind::Text},    {"1.2.3", CellKind::Text}, {"1e5", CellKind::Text},
        {" 12", CellKind::Text},    {"-01", CellKind::Integer}, {".", CellKind::Real},
        {"5.", CellKind::Real},     {"12345678901234567890", CellKind::Text},
        {"-9223372036854775808", CellKind::Integer}, {"9223372036854775808", CellKind::Text},
        {"9999999999999999999", CellKind::Text},  // beyond 64 bits: kept as typed, not clamped
    };
    for (const auto& [text, kind] : cases) {
        type(singleCell(1, 1), text);
        EXPECT_EQ(kindAt(model, 1, 1), kind) << text;
    }
    // The kind alone would not show which value was stored: the zero is dropped and the sign kept,
    // giving -1.
    type(singleCell(1, 1), "-01");
    EXPECT_EQ(model.cellAt(1, 1).integer(), -1);
    type(singleCell(1, 1), "9999999999999999999");
    EXPECT_EQ(textAt(model, 1, 1), "9999999999999999999");
}

// Plain empty text resets the whole record, so the former Integer kind of "5" goes too. An emptied
// script keeps its kind and only its key becomes 0, the key that names no text.
TEST_F(CellEditTest, EmptyTextEmptiesCellsAndKeepsScriptKind) {
    fillCells(model, {{"a", "5"}});
    type(cellBlock(1, 1, 1, 2), "");
    EXPECT_TRUE(model.cellAt(1, 1).isAllZero());
    EXPECT_TRUE(model.cellAt(1, 2).isAllZero());

    edit(singleCell(2, 1), [](CellEdit& c) { c.enterScriptText(u"1+1", CellKind::ExprtkScript, false); });
    edit(singleCell(2, 1), [](CellEdit& c) { c.enterScriptText(u"", CellKind::ExprtkScript, false); });
    EXPECT_EQ(kindAt(model, 2, 1), CellKind::ExprtkScript);
    EXPECT_EQ(model.cellAt(2, 1).key(), 0u);
}

// Script text skips number detection, so "12" stays text under a script kind.
TEST_F(CellEditTest, ScriptTextIsNotANumber) {
    edit(cellBlock(1, 1, 2, 1), [](CellEdit& c) { c.enterScriptText(u"12", CellKind::PythonScript, false); });
    EXPECT_EQ(kindAt(model, 1, 1), CellKind::PythonScript);
    EXPECT_EQ(textAt(model, 2, 1), "12");
}

// Typed text is compared with the cell by value, not by spelling: "2.50" parses to 2.5, which is
// already there. The command then has nothing to do, and the history neither stores it nor counts
// it as a change.
TEST_F(CellEditTest, ValueAlreadyThereMakesNoCommand) {
    fillCells(model, {{"12", "abc", "2.5"}});
    for (auto [col, text] : {std::pair{1, "12"}, {2, "abc"}, {3, "2.50"}}) {
        type(singleCell(1, col), text);
        EXPECT_FALSE(manager.isModified()) << text;
    }
    EXPECT_TRUE(manager.undoStack().empty());
}

// The text is used by one cell only, so replacing it takes its count from 1 to 0 and it leaves the
// pool. Undo can bring it back only because the command kept the text itself; the key alone would
// point at nothing.
TEST_F(CellEditTest, UndoRestoresTheLastUseOfAText) {
    fillCells(model, {{"only here"}});
    const TextKey key = model.cellAt(1, 1).key();
    const ModelSnapshot before(model);
    type(singleCell(1, 1), "other");
    EXPECT_EQ(refCount(model, key), 0u);  // gone from the pool
    const ModelSnapshot after(model);
    manager.undo();
    EXPECT_EQ(ModelSnapshot(model), before);
    EXPECT_EQ(textAt(model, 1, 1), "only here");
    manager.redo();
    EXPECT_EQ(ModelSnapshot(model), after);
}

// A flag in column 0 hides a row and one in row 0 hides a column. An edit replaces a cell's value
// but must carry its flag byte over, both when executed and when undone. Hidden cells inside the
// selection are written like the others, as (2, 3) shows.
TEST_F(CellEditTest, FlagBytesStayThroughEditsAndUndo) {
    model.setFlag(2, 0, 1);  // row 2 hidden
    model.setFlag(0, 3, 1);  // column 3 hidden
    model.setFlag(2, 3, 7);  // a data cell's own flag byte
    type(cellBlock(1, 1, 3, 4), "x");
    EXPECT_EQ(model.cellAt(2, 3).flag(), 7);
    EXPECT_EQ(textAt(model, 2, 3), "x");
    manager.undo();
    EXPECT_EQ(model.cellAt(2, 0).flag(), 1);
    EXPECT_EQ(model.cellAt(0, 3).flag(), 1);
    EXPECT_EQ(model.cellAt(2, 3).flag(), 7);
}

// The lock is honoured while a command is being built, not by the table's own setters, which is
// why the cell can still be filled after the lock is set. Each builder leaves its command empty,
// and executing an empty command does not mark the table modified.
TEST_F(CellEditTest, LockedTableBuildsNothing) {
    model.setAttribute(AttrLocked, 1);
    fillCells(model, {{"a"}});
    type(singleCell(1, 1), "b");
    edit(singleCell(1, 1), [](CellEdit& c) { c.setKind(CellKind::CScript); });
    edit(singleCell(1, 1), [](CellEdit& c) { c.enterScriptText(u"x", CellKind::CScript, false); });
    EXPECT_EQ(textAt(model, 1, 1), "a");
    EXPECT_EQ(kindAt(model, 1, 1), CellKind::Text);
    EXPECT_FALSE(manager.isModified());
}

struct KindCase {
    std::string value;   // typed into (1, 1) first; "=script" makes an ExprTk script of the rest
    CellKind target;
    CellKind kindAfter;  // the cell's kind after setKind
    std::string textAfter;
    bool changes;
};

// Text and scripts keep their text when the kind changes, but a number turned into a script loses
// its content: 42 becomes an empty C script. Asking for Text leaves numbers as they are, and
// asking for the kind a cell already has builds nothing.
TEST_F(CellEditTest, SetKindTurnsTextIntoScriptsAndBack) {
    const std::vector<KindCase> cases = {
        {"get(1,1)", CellKind::ExprtkScript, CellKind::ExprtkScript, "get(1,1)", true},
        {"42", CellKind::Text, CellKind::Integer, "42", false},
        {"2.5", CellKind::Text, CellKind::Real, "2.5", false},
        {"=x+1", CellKind::Text, CellKind::Text, "x+1", true},
        {"=x+1", CellKind::PythonScript, CellKind::PythonScript, "x+1", true},
        {"=x+1", CellKind::ExprtkScript, CellKind::ExprtkScript, "x+1", false},
        {"", CellKind::CScript, CellKind::CScript, "", true},
        {"42", CellKind::CScript, CellKind::CScript, "", true},
        {"plain", CellKind::Text, CellKind::Text, "plain", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value + " to kind " + std::to_string(int(c.target)));
        Table fresh;
        fresh.resize(5, 5);
        // Searching backwards from position 0 can match only at the very start, so this is a
        // prefix test. "=x+1" thus sets up a script holding "x+1".
        if (c.value.rfind("=", 0) == 0) {
            CellEdit script(fresh, singleCell(1, 1));
            script.enterScriptText(u16(c.value.substr(1)), CellKind::ExprtkScript, false);
            script.execute();
        } else {
            fillCells(fresh, {{c.value}});
        }
        // Taken after the setup, so undo must return to the prepared cell and not to an empty
        // table.
        const ModelSnapshot before(fresh);
        CellEdit command(fresh, singleCell(1, 1));
        command.setKind(c.target);
        // Asked before execute, because setKind itself decides whether there is anything to
        // change. The cases without a change still run execute and undo below, so both must leave
        // the table alone for an empty command.
        EXPECT_EQ(command.isEmpty(), !c.changes);
        command.execute();
        EXPECT_EQ(kindAt(fresh, 1, 1), c.kindAfter);
        EXPECT_EQ(textAt(fresh, 1, 1), c.textAfter);
        command.undo();
        EXPECT_EQ(ModelSnapshot(fresh), before);
    }
}

TEST_F(CellEditTest, ExternalCellBecomesEmptyText) {
    CellRecord external;
    external.setKind(CellKind::External);
    external.setBits(0);
    // The record is written directly, and no texts are passed along because its bits are 0 and
    // name none.
    model.setCellRecord(1, 1, external, SavedTexts{});
    edit(singleCell(1, 1), [](CellEdit& c) { c.setKind(CellKind::Text); });
    EXPECT_TRUE(model.cellAt(1, 1).isAllZero());
    manager.undo();
    EXPECT_EQ(kindAt(model, 1, 1), CellKind::External);
}

// An Integer series stops at the largest signed 64-bit value: the offsets 0, 1 and 2 give …806,
// …807 and again …807, instead of wrapping to a negative number.
TEST_F(CellEditTest, SeriesNeverRunsPastTheLargestInteger) {
    type(cellBlock(1, 1, 1, 3), "9223372036854775806", true);
    EXPECT_EQ(textsOf(model, 1, 1, 1, 3),
              (TextGrid{{"9223372036854775806", "9223372036854775807", "9223372036854775807"}}));
    // Inside a text the digits are only written, so they simply go on counting.
    type(cellBlock(2, 1, 2, 2), "A9223372036854775807", true);
    EXPECT_EQ(textsOf(model, 2, 1, 2, 2), (TextGrid{{"A9223372036854775807", "A9223372036854775808"}}));
}

// Only the last run of digits counts, so "v1.20b" splits into "v1.", 20 and "b". The run is
// refused if its value exceeds the signed 64-bit maximum, and also if it has 20 digits, even when
// leading zeros make the value just 1.
TEST(SeriesSplit, FindsTheLastRunOfDigits) {
    struct Case {
        std::u16string text;
        bool found;
        std::u16string prefix;
        uint64_t number;
        std::u16string suffix;
    };
    const std::vector<Case> cases = {
        {u"A9", true, u"A", 9, u""},
        {u"v1.20b", true, u"v1.", 20, u"b"},
        {u"007", true, u"", 7, u""},
        {u"none", false, u"", 0, u""},
        {u"", false, u"", 0, u""},
        {u"x9223372036854775807", true, u"x", 9223372036854775807ull, u""},
        {u"x9223372036854775808", false, u"", 0, u""},
        {u"x00000000000000000001", false, u"", 0, u""},  // 20 digits
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(u8(c.text));
        auto parts = seriesSplit(c.text);
        // Ends the test on a mismatch, so the fields below are read only when there is a result.
        ASSERT_EQ(parts.has_value(), c.found);
        if (!parts) continue;
        EXPECT_EQ(parts->prefix, c.prefix);
        EXPECT_EQ(parts->number, c.number);
        EXPECT_EQ(parts->suffix, c.suffix);
    }
}

// A cell whose text sits at the key where the typed text would start must still change.
TEST_F(CellEditTest, TextUnderTheSameKeyIsStillADifferentText) {
    const std::u16string typed = u"typed";
    const std::u16string other = u"other";
    // The table looks for a free key from this one on, so putting another text exactly here makes
    // the two meet.
    const TextKey key = firstKeyOf(typed);
    // Stored texts are raw UTF-16 bytes including the closing NUL: "other" takes 5 * 2 + 2 = 12
    // bytes.
    std::string otherBytes(reinterpret_cast<const char*>(other.c_str()), other.size() * 2 + 2);
    CellRecord record;
    record.setBits(key);
    model.setCellRecord(1, 1, record, SavedTexts{{key, otherBytes}});
    // If the record had been given another key, the two texts would not meet and the rest would
    // prove nothing.
    ASSERT_EQ(model.cellAt(1, 1).key(), key);
    ASSERT_EQ(textAt(model, 1, 1), "other");

    // Comparing keys alone would take the cell as unchanged and drop the edit; the text behind the
    // key has to be compared.
    type(singleCell(1, 1), "typed");
    EXPECT_EQ(textAt(model, 1, 1), "typed");
    manager.undo();
    EXPECT_EQ(textAt(model, 1, 1), "other");
}

// Adding starts at the given key and moves on while a different text sits there: "two" finds "one"
// at 100 and takes 101. Adding either again returns its old key, so the size stays 2. The empty
// text is key 0 and takes no entry.
TEST(TextTable, ProbesPastADifferentTextAndReusesAnEqualOne) {
    TextTable table;
    EXPECT_EQ(table.add(u""), 0u);
    EXPECT_EQ(table.add(u"one", 100), 100u);
    EXPECT_EQ(table.add(u"two", 100), 101u);
    EXPECT_EQ(table.add(u"one", 100), 100u);
    EXPECT_EQ(table.add(u"two", 100), 101u);
    EXPECT_EQ(table.size(), 2u);
    EXPECT_EQ(table.add(u"wrap", 0), 1u);  // key 0 never names a text
    // The length is given because the bytes contain NULs: three characters and the closing NUL
    // make 8 bytes, low byte first.
    EXPECT_EQ(table.bytesOf(101), std::string("t\0w\0o\0\0\0", 8));
    table.keep(7, "kept");
    // A key that is already taken keeps its first bytes.
    table.keep(7, "ignored");
    EXPECT_EQ(table.bytesOf(7), "kept");
    EXPECT_TRUE(table.bytesOf(8).empty());
}

TEST(TextTable, HoldsManyTexts) {
    TextTable table;
    std::vector<TextKey> keys;
    for (int i = 0; i < 5000; ++i) keys.push_back(table.add(u16("text " + std::to_string(i))));
    // Compacting must leave the keys valid, since they are looked up again only afterwards.
    table.compact();
    for (int i = 0; i < 5000; ++i) {
        const std::u16string text = u16("text " + std::to_string(i));
        const std::string stored(reinterpret_cast<const char*>(text.c_str()), text.size() * 2 + 2);
        EXPECT_EQ(table.bytesOf(keys[i]), stored);
    }
    EXPECT_EQ(table.size(), 5000u);
}

}  // namespace
