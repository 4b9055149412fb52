// The expression-language binding: cell names in scripts, binding and writing back, the functions
// and the library's compile-time evaluation.
#include "ScriptFixtures.h"
#include "scripts/ExprtkBinding.h"

#include <gmock/gmock.h>

#include <cmath>

using ::testing::HasSubstr;
using ::testing::StartsWith;

namespace {

// ---------------------------------------------------------------- scanning

std::string describe(const std::vector<CellReference>& references) {
    std::string out;
    for (const CellReference& r : references) {
        if (!out.empty()) out += ' ';
        // The suffix tells which kind of variable the name asks for: AA10_ comes out as
        // AA10_=10,27T and b7 as b7=7,2N, with the name spelled as in the script.
        out += r.name + "=" + std::to_string(r.row) + "," + std::to_string(r.column) + (r.text ? "T" : "N");
    }
    return out;
}

TEST(ExprtkScan, FindsCellNamesOutsideCommentsAndStrings) {
    struct Case {
        const char* script;
        const char* expected;
    } cases[] = {
        {"A1", "A1=1,1N"},
        {"b7 + AA10_", "b7=7,2N AA10_=10,27T"},
        {"Z3 := AB12", "Z3=3,26N AB12=12,28N"},
        {"max1_value", "max1_=1,8838T"},
        {"var x := 1e5", "e5=5,5N"},
        {"x1y2", "x1=1,24N y2=2,25N"},
        {"A01", "A01=1,1N"},
        {"abc + def", ""},
        {"# A1 comment\nB2", "B2=2,2N"},
        {"// A1\nB2", "B2=2,2N"},
        {"/* A1\n C3 */ B2", "B2=2,2N"},
        {"/*/ A1 */ B2", "B2=2,2N"},
        {"/* A1", ""},
        {"C4 / D5", "C4=4,3N D5=5,4N"},
        {"'A1' + B2", "B2=2,2N"},
        {"'it\\'s A1' + C3", "C3=3,3N"},
        {"'A1", ""},
        {"A0 + B0_", "A0=0,1N B0_=0,2T"},
    };
    for (const Case& c : cases) EXPECT_EQ(describe(scanCellReferences(c.script)), c.expected) << c.script;
}

// Rows stop below 30000000 and columns below 100000: EQXB is 5*17576+17*676+24*26+2 = 99998, so
// EQXC is the last column kept. Longer runs of digits or letters must not wrap round into a valid
// row or column, which would bind a cell the script does not name.
TEST(ExprtkScan, KeepsOnlyRowsAndColumnsBelowTheLimits) {
    struct Case {
        const char* script;
        const char* expected;
    } cases[] = {
        {"A29999999", "A29999999=29999999,1N"},
        {"A30000000", ""},
        {"A99999999999999999999", ""},  // beyond the int range
        {"EQXB1", "EQXB1=1,99998N"},
        {"EQXC1 EQXD1", "EQXC1=1,99999N"},  // EQXD is column 100000
        {"abcdefghijklmnopqrstuvwxyz1", ""},  // a long run of letters stays beyond every column
    };
    for (const Case& c : cases) EXPECT_EQ(describe(scanCellReferences(c.script)), c.expected) << c.script;
}

// ---------------------------------------------------------------- binding and writing back

struct ExprtkTest : ScriptTest {
    // Runs a script placed in (9, 5), away from the cells the tests use.
    std::string run(const std::string& script) {
        // Row 9, column 5 is the last cell of the fixture's 10 by 6 table, since rows and columns
        // count from 0. An empty result means that the run printed nothing.
        putScript(model, 9, 5, CellKind::ExprtkScript, script);
        runner.RunExprtkCell(9, 5);
        return outputText();
    }
    // The context outlives a single run, so its variable maps can be looked at afterwards, and a
    // test can wrap the host's functions before it calls run.
    ExprtkContext& context() { return runner.exprtkContext(); }
};

TEST_F(ExprtkTest, NumberVariableDoublesItsCell) {
    model.setNumber(2, 2, 3.5);
    EXPECT_EQ(run("B2 := B2 * 2"), "");
    EXPECT_EQ(text(2, 2), "7");
}

// The value goes back through the number variable, so the cell changes from Text to Real even
// though it held text before.
TEST_F(ExprtkTest, TextHoldingANumberBindsAsThatNumberAndComesBackAsANumber) {
    model.setText(2, 2, u"7");
    run("B2 := B2 * 2");
    EXPECT_EQ(kind(2, 2), CellKind::Real);
    EXPECT_EQ(text(2, 2), "14");
}

// The trailing underscore asks for the cell's text: the number 5 reads as "5", and joining makes
// it "x5", which is stored as Text.
TEST_F(ExprtkTest, TextVariablePrefixesItsCell) {
    model.setText(1, 3, u"abc");
    model.setNumber(2, 3, 5);
    EXPECT_EQ(run("C1_ := 'x' + C1_; C2_ := 'x' + C2_"), "");
    EXPECT_EQ(text(1, 3), "xabc");
    EXPECT_EQ(text(2, 3), "x5");
    EXPECT_EQ(kind(2, 3), CellKind::Text);
}

// What a script leaves in B1, by what B1 held and what the script did with it: only a variable whose
// value changed is written back, and nothing at all after a compile error.
TEST_F(ExprtkTest, WritesBackOnlyTheVariablesTheScriptChanged) {
    using Put = void (*)(Table&);
    const Put hello = [](Table& m) { m.setText(1, 2, u"hello"); };
    const Put seven = [](Table& m) { m.setInteger(1, 2, 7); };
    const Put zero = [](Table& m) { m.setInteger(1, 2, 0); };
    const Put script = [](Table& m) { putScript(m, 1, 2, CellKind::PythonScript, "print(1)"); };
    const Put empty = [](Table&) {};
    // NaN is unequal to itself, so a plain inequality test would take this untouched variable for
    // a changed one. The negative zero case is the reverse: -0 equals 0, yet it must be written.
    const Put notANumber = [](Table& m) { m.setNumber(1, 2, std::nan("")); };
    // Comparing numbers is not enough for cells that hold no number. A script cell reads as 0, and
    // "B1 := B1" leaves 0 in the variable but must replace the cell, while "var y := B1" on the
    // same cell must leave it alone. An empty cell and the text "hello" likewise read as 0 and
    // still take an assigned 0.
    struct Case {
        const char* what;
        Put put;
        const char* script;
        CellKind kind;
        const char* text;
        int writes;  // of B1 by the binding or the script
    } cases[] = {
        {"text read as a number", hello, "var y := B1 + 1", CellKind::Text, "hello", 0},
        {"number text read as a number", [](Table& m) { m.setText(1, 2, u"7"); }, "var y := B1 * 2",
         CellKind::Text, "7", 0},
        {"script read as a number", script, "var y := B1", CellKind::PythonScript, "print(1)", 0},
        {"script read as a text", script, "var y := B1_ + 'x'", CellKind::PythonScript, "print(1)", 0},
        {"empty cell read", empty, "var y := B1 + B1_[]", CellKind::Text, "", 0},
        {"integer read", seven, "var y := B1", CellKind::Integer, "7", 0},
        {"integer read as a text", seven, "var s := B1_", CellKind::Integer, "7", 0},
        {"NaN read and left", notANumber, "var y := B1", CellKind::Real, "nan", 0},
        {"assignment", hello, "B1 := 5", CellKind::Real, "5", 1},
        {"text assignment", seven, "B1_ := 'x'", CellKind::Text, "x", 1},
        {"assignment of the same number", seven, "B1 := 7", CellKind::Integer, "7", 0},
        {"assignment of the same text", hello, "B1_ := 'hello'", CellKind::Text, "hello", 0},
        {"zero to an empty cell, which reads as zero", empty, "B1 := 0", CellKind::Real, "0", 1},
        {"zero to a text, which reads as zero", hello, "B1 := 0", CellKind::Real, "0", 1},
        {"a number to the script cell it reads as", script, "B1 := B1", CellKind::Real, "0", 1},
        {"zero to a zero", zero, "B1 := 0", CellKind::Integer, "0", 0},
        {"compile error after an assignment", hello, "B1 := 5; B1_ := 'x'; 1 +", CellKind::Text, "hello", 0},
        {"read and written", seven, "B1 := B1 * 2", CellKind::Real, "14", 1},
        {"negative zero from zero", zero, "B1 := -B1", CellKind::Real, "-0", 1},
        {"set on a cell only read", seven, "set(1, 2, 9); var y := B1", CellKind::Real, "9", 1},
        {"text changed, number only read", seven, "B1_ := 'x'; var y := B1", CellKind::Text, "x", 1},
    };
    ScriptHost& host = context().host;
    int writes = 0;
    // The capture "set" is filled before the assignment takes place, so it holds the host's former
    // function; calling host.SetCellNumber in the body would recurse without end. The counter is a
    // local taken by reference, so the wrapper is good only while this test runs.
    host.SetCellNumber = [&writes, set = host.SetCellNumber](int32_t row, int32_t col, double value) {
        writes += row == 1 && col == 2;
        set(row, col, value);
    };
    host.SetCellText = [&writes, set = host.SetCellText](int32_t row, int32_t col, std::string_view text) {
        writes += row == 1 && col == 2;
        set(row, col, text);
    };
    for (const Case& c : cases) {
        // The cases share one model, so B1 is reset before the next content is planted; the case
        // for an empty cell plants nothing itself.
        model.setText(1, 2, u"");
        c.put(model);
        writes = 0;
        run(c.script);
        EXPECT_EQ(kind(1, 2), c.kind) << c.what;
        EXPECT_EQ(text(1, 2), c.text) << c.what;
        // The count tells a cell left alone from one rewritten with the same content, which kind
        // and text cannot show. It also shows that a set() on a cell only read is not followed by
        // a write-back of the old 7.
        EXPECT_EQ(writes, c.writes) << c.what;
    }
}

TEST_F(ExprtkTest, EmptyTextVariableEmptiesItsCell) {
    model.setText(1, 1, u"abc");
    run("A1_ := ''");
    // The cell must return to the all-zero state of an unused one, not merely hold a text of no
    // length.
    EXPECT_TRUE(model.cellAt(1, 1).isAllZero());
}

// "Line <digits>, column <digits>".
bool isLineAndColumn(std::string_view text) {
    auto skipNumber = [&](std::string_view prefix) {
        if (!text.starts_with(prefix)) return false;
        text.remove_prefix(prefix.size());
        // When only digits remain, find_first_not_of gives npos; the minimum turns that into the
        // length, so "15" counts as 2 digits.
        const size_t digits = std::min(text.find_first_not_of("0123456789"), text.size());
        text.remove_prefix(digits);
        return digits > 0;
    };
    // The final check refuses anything that follows the column number.
    return skipNumber("Line ") && skipNumber(", column ") && text.empty();
}

TEST_F(ExprtkTest, SyntaxErrorReportsTheLibrarysErrorsAndWritesNothing) {
    model.setText(2, 2, u"7");
    const std::string out = run("B2 := B2 * ");
    EXPECT_THAT(out, StartsWith(errorBanner(9, 5, "Exprtk") + "Error("));
    // Every line "Error(Line <line>, column <column>): ERR<number> - <diagnostic>".
    const std::string error = context().errorText;
    ASSERT_FALSE(error.empty());
    EXPECT_EQ(error.back(), '\n');
    size_t start = 0;
    while (start < error.size()) {
        const size_t end = error.find('\n', start);
        const std::string line = error.substr(start, end - start);
        const size_t close = line.find("): ERR");
        // Searching backwards from position 0 can match only at the very start, so this is a test
        // for the prefix.
        EXPECT_EQ(line.rfind("Error(", 0), 0u) << line;
        ASSERT_NE(close, std::string::npos) << line;
        // The 6 is the length of "Error(", so what is checked lies between that bracket and the
        // closing one.
        EXPECT_TRUE(isLineAndColumn(line.substr(6, close - 6))) << line;
        start = end + 1;
    }
    EXPECT_EQ(kind(2, 2), CellKind::Text);  // left as it was
    EXPECT_EQ(text(2, 2), "7");
}

TEST_F(ExprtkTest, ErrorPositionIsTheLineAndColumnOfTheToken) {
    run("var a := 1;\nzz + 1");
    EXPECT_THAT(context().errorText, StartsWith("Error(Line 2, column 1): "));
    EXPECT_THAT(context().errorText, HasSubstr("zz"));
}

// The scan takes the e5 in 1e5 for a cell name, while the library still reads a number. The extra
// variable is harmless because its value does not change, and its key keeps the lower case of the
// script.
TEST_F(ExprtkTest, NumberWithAnExponentBindsTheCellItSeems) {
    model.setText(5, 5, u"4");
    run("var x := 1e5");
    EXPECT_EQ(context().numberVariables.at("e5"), 4);  // bound to the value of E5
    EXPECT_EQ(kind(5, 5), CellKind::Text);             // only read: left as it was
    EXPECT_EQ(text(5, 5), "4");
}

// The scan finds t1 and binds it to row 1, column 20 before the script compiles, though that
// column is outside the table. The name is then taken, so a script cannot declare a local variable
// that looks like a cell name.
TEST_F(ExprtkTest, LocalDeclarationClashesWithTheCellVariableOfItsName) {
    const std::string out = run("var t1 := 0; t1 + 1");
    EXPECT_THAT(out, StartsWith(errorBanner(9, 5, "Exprtk") + "Error("));
}

// The scanner reports A0 but no variable is made for it, so the library meets an unknown name and
// the script does not compile.
TEST_F(ExprtkTest, ReferenceInRowZeroIsNotBound) {
    model.setInteger(0, 1, 80);
    run("A0 := 1");
    EXPECT_THAT(context().errorText, StartsWith("Error(Line 1, column 1): "));
    EXPECT_THAT(context().errorText, HasSubstr("A0"));
    EXPECT_EQ(text(0, 1), "80");
}

TEST_F(ExprtkTest, CellNamedTwiceIsWrittenByItsLastReference) {
    model.setNumber(1, 1, 1);
    // A1 and A1_ are two variables on one cell, and both change here, from 1 to 5 and from "1" to
    // "text". The one named later in the script decides what the cell keeps.
    run("A1 := 5; A1_ := 'text'");
    EXPECT_EQ(text(1, 1), "text");
    run("A1_ := 'text'; A1 := 5");
    EXPECT_EQ(text(1, 1), "5");
}

TEST_F(ExprtkTest, VariableMapsKeepEveryNameForLaterCells) {
    run("B2 := 1");
    run("C3_ := 'x'");
    EXPECT_EQ(context().numberVariables.count("B2"), 1u);
    EXPECT_EQ(context().textVariables.count("C3_"), 1u);
    // B2 is left from the first run, and C3_ went into the text map only.
    EXPECT_EQ(context().numberVariables.size(), 1u);
}

TEST_F(ExprtkTest, ReferencesOutsideTheTableBindZeroAndAreReportedNotWritten) {
    // Z99 starts as 0, so the variable ends as 5 and keeps it, but the write is dropped and
    // reported, and the table does not grow to take it in.
    EXPECT_EQ(run("Z99 := Z99 + 5"), errorBanner(9, 5, "Exprtk") +
                                         "Write outside the table ignored: Z99[99,26] (the last cell is E9[9,5])\n\n");
    EXPECT_EQ(model.rowCount(), 10);
    EXPECT_EQ(context().numberVariables.at("Z99"), 5);
}

TEST_F(ExprtkTest, DivisionByZeroAndGetOutsideTheTableAreOrdinaryValues) {
    model.setNumber(2, 1, 9);  // so that the 0 is a change
    // Reading outside the table gives 0, for a negative row too, and neither that nor the infinite
    // quotient prints a message.
    EXPECT_EQ(run("A1 := 1 / 0; A2 := get(100, 100) + get(-1, 1)"), "");
    EXPECT_TRUE(std::isinf(model.getNumber(1, 1)));
    EXPECT_EQ(text(2, 1), "0");
}

// ---------------------------------------------------------------- functions

TEST_F(ExprtkTest, ConstantCallWithoutSideEffectsRunsOnceWhileCompiling) {
    int writes = 0;
    ScriptHost& host = context().host;
    host.SetCellNumber = [&writes, set = host.SetCellNumber](int32_t row, int32_t col, double value) {
        if (row == 1 && col == 1) ++writes;
        set(row, col, value);
    };
    // With literal arguments the library replaces the call by its result while compiling, so the
    // ten rounds cause one write.
    run("for (var i := 0; i < 10; i += 1) { set(1, 1, 5) }");
    EXPECT_EQ(writes, 1);
    EXPECT_EQ(text(1, 1), "5");

    // Carried out while compiling: a script that then fails to compile has still set the cell.
    model.setNumber(1, 1, 0);
    writes = 0;
    // This differs from assigned variables, which are not written back after a compile error:
    // set() reaches the cell at once.
    run("set(1, 1, 6); 1 +");
    EXPECT_EQ(writes, 1);
    EXPECT_EQ(text(1, 1), "6");
    EXPECT_THAT(context().errorText, StartsWith("Error("));
}

TEST_F(ExprtkTest, ConstantGetInALoopIsReadOnce) {
    // The inner get is folded to 0, the sum to 1, and then the set itself, so the cell ends as 1
    // and not as 3.
    run("for (var i := 0; i < 3; i += 1) { set(1, 1, get(1, 1) + 1) }");
    EXPECT_EQ(text(1, 1), "1");
}

TEST_F(ExprtkTest, CallsWithVariableArgumentsRunEveryTime) {
    // The loop variable keeps these calls from being folded; column 2 is empty and reads as 0,
    // which leaves i * 10.
    run("for (var i := 1; i <= 3; i += 1) { set(i, 1, get(i, 2) + i * 10) }");
    EXPECT_EQ(text(1, 1), "10");
    EXPECT_EQ(text(2, 1), "20");
    EXPECT_EQ(text(3, 1), "30");
}

TEST_F(ExprtkTest, ArgumentsAreTruncatedTowardZero) {
    model.setNumber(2, 3, 8);
    // The first call reads row 2, column 3 and writes row 1, column 1. The variable r makes the
    // second one run with the script, where -0.5 + 3.5 gives row 3.
    run("set(1.9, 1.2, get(2.7, 3.99)); var r := -0.5; set(r + 3.5, 2, 1)");
    EXPECT_EQ(text(1, 1), "8");
    EXPECT_EQ(text(3, 2), "1");
}

TEST_F(ExprtkTest, TextFunctionsReadAndWriteCellTexts) {
    model.setText(1, 1, u"abc");
    model.setNumber(1, 2, 2.5);
    EXPECT_EQ(run("set_(2, 1, get_(1, 1) + '!'); set_(2, 2, get_(1, 2)); set_(2, 3, '12')"), "");
    EXPECT_EQ(text(2, 1), "abc!");
    EXPECT_EQ(text(2, 2), "2.5");
    // set_ keeps '12' as text; it is not turned into a number.
    EXPECT_EQ(kind(2, 3), CellKind::Text);
}

// Numbers are given with up to 18 significant digits and no trailing zeros, which is why 0.1 shows
// the 6 at its end. 1e20 would need 21 digits and so takes the exponent form.
TEST_F(ExprtkTest, StringFunctionsGiveTheDocumentedTexts) {
    struct Case {
        const char* expression;
        const char* expected;
    } cases[] = {
        {"to_string(0.1)", "0.100000000000000006"},
        {"to_string(2)", "2"},
        {"to_string(1e20)", "1E+20"},
        {"to_string(-1.5)", "-1.5"},
        {"to_upper('abc')", "ABC"},
        {"to_upper('a1-b_z')", "A1-B_Z"},
        {"to_lower('AbC')", "abc"},
    };
    for (const Case& c : cases) {
        run(std::string("A1_ := ") + c.expression);
        EXPECT_EQ(text(1, 1), c.expected) << c.expression;
    }
}

// Leading spaces are skipped and whatever follows the number is ignored; a text that does not
// begin with a number gives 0.
TEST_F(ExprtkTest, ToNumberReadsTheLeadingNumber) {
    struct Case {
        const char* expression;
        double expected;
    } cases[] = {
        {"to_number('  3.5kg')", 3.5}, {"to_number('12abc')", 12}, {"to_number('abc')", 0},
        {"to_number('')", 0},          {"to_number('-2e3')", -2000},
    };
    for (const Case& c : cases) {
        run(std::string("A1 := ") + c.expression);
        EXPECT_EQ(model.getNumber(1, 1), c.expected) << c.expression;
    }
}

TEST_F(ExprtkTest, SaveWritesTheVariablesBackFirst) {
    std::string atSave;
    // The callback looks at the cell while the save is under way. Variables otherwise reach the
    // table only after the script, so without the early write-back the save would miss the 5. Its
    // return value becomes the result of save().
    shell.onSave = [&] {
        atSave = text(1, 1);
        return 1;
    };
    // save() must run in its place in the script: folded while compiling, it would come before the
    // assignment to A1.
    run("A1 := 5; A2 := save()");
    EXPECT_EQ(atSave, "5");
    EXPECT_EQ(shell.saves, 1);
    EXPECT_EQ(text(2, 1), "1");
}

TEST_F(ExprtkTest, SaveAsWritesTheVariablesBackAndPassesThePath) {
    std::string atSave;
    shell.onSaveAs = [&](const std::u16string&) {
        atSave = text(1, 1);
        return 0;
    };
    model.setNumber(2, 1, 9);  // so that the result 0 is a change
    run("A1 := 5; A2 := save_as('out.csv')");
    EXPECT_EQ(atSave, "5");
    EXPECT_EQ(shell.savedAs, (std::vector<std::u16string>{u"out.csv"}));
    EXPECT_EQ(text(2, 1), "0");
}

TEST_F(ExprtkTest, ProgressCountsAndResizeReachTheHost) {
    EXPECT_EQ(run("var p := 30; A1 := set_progress(p); set_progress(100); A2 := get_row_count() * 100 + get_col_count()"),
              "");
    EXPECT_EQ(shell.progress, (std::vector<int>{100, 30}));  // the constant call ran while compiling
    EXPECT_EQ(text(1, 1), "1");
    // 10 rows times 100 plus 6 columns, with row 0 and column 0 counted.
    EXPECT_EQ(text(2, 1), "1006");
    // Going through n keeps resize from running at compile time; 10 + 5 gives the 15 rows.
    run("var n := get_row_count(); resize(n + 5, 8)");
    EXPECT_EQ(model.rowCount(), 15);
    EXPECT_EQ(model.colCount(), 8);
    // Both runs together leave a single entry on the undo stack.
    EXPECT_EQ(commands.undoStack().size(), 1u);
}

TEST_F(ExprtkTest, SleepAndTickCount) {
    model.setNumber(1, 1, 9);  // so that the results 0 are changes
    model.setNumber(2, 1, 9);
    // A negative time is accepted and gives 0 like any other.
    EXPECT_EQ(run("A1 := sleep(20); A2 := sleep(-5); var t := get_tick_count(); A3 := t >= 0"), "");
    EXPECT_EQ(text(1, 1), "0");
    EXPECT_EQ(text(2, 1), "0");
    EXPECT_EQ(text(3, 1), "1");
}

TEST_F(ExprtkTest, StandardConstantsAreDefined) {
    // The library's epsilon is 1e-10, so the product is 1. The e10 and e308 in these numbers also
    // look like cells, but lie below the last row and are not assigned.
    run("A1 := pi; A2 := epsilon * 1e10; A3 := inf > 1e308");
    EXPECT_DOUBLE_EQ(model.getNumber(1, 1), 3.141592653589793);
    EXPECT_DOUBLE_EQ(model.getNumber(2, 1), 1.0);
    EXPECT_EQ(text(3, 1), "1");
}

TEST_F(ExprtkTest, NamesAreCaseInsensitiveAsTheLibrarysSymbols) {
    // The empty cell B2 adds 0, so the sum is the row count.
    EXPECT_EQ(run("A1 := GET(2, 2) + Get_Row_Count()"), "");
    EXPECT_EQ(text(1, 1), "10");
}

}  // namespace
