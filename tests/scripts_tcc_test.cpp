// The C script binding with the real libtcc. The Windows build loads libtcc.dll from the plug-in
// folder; where it is absent every C cell must report that instead of a result.
#include "ScriptFixtures.h"
#include "model/OutOfMemory.h"
#include "scripts/TccApi.h"

#include <gmock/gmock.h>

using ::testing::EndsWith;
using ::testing::HasSubstr;
using ::testing::StartsWith;

namespace {

// The answer is asked for anew at each call and not remembered. It is the same for the whole run,
// which EveryLoadGivesTheSameAnswer checks, so asking after a cell has run tells what that cell
// met. The reason is dropped here.
bool compilerPresent() {
    std::string reason;
    return loadTccApi(reason) != nullptr;
}

// The prototypes a script declares for itself when it does not include tabvane.h.
const std::string kPrototypes =
    "void get(int row, int col, double *out);\n"
    "void set(int row, int col, double value);\n"
    "void get_(int row, int col, char **text);\n"
    "void set_(int row, int col, const char *text);\n"
    "int save(void);\n"
    "int save_as(const char *path);\n"
    "void set_progress(int percent);\n";

// Tests open with "if (!run(...)) return;", so without the library only the reported message is
// checked and the script's results are skipped. The script sits in the table's last cell, (9, 5),
// which leaves the upper rows free for what it writes.
struct TccTest : ScriptTest {
    // Runs a C script placed in (9, 5); false when the compiler library is missing, after checking
    // that the cell reported exactly that.
    bool run(const std::string& script) {
        putScript(model, 9, 5, CellKind::CScript, script);
        // The cell runs before the library is asked about, so that a missing library has already
        // left its message for the checks below.
        runner.RunTccCell(9, 5);
        if (compilerPresent()) return true;
        // EXPECT and not ASSERT, because a fatal assertion cannot be used in a function returning
        // bool. Only the start and the end are matched; the loader's reason between them may vary.
        EXPECT_THAT(outputText(), StartsWith(errorBanner(9, 5, "Tcc") + "cannot load the C compiler library "));
        EXPECT_THAT(outputText(), EndsWith("\n\n"));
        return false;
    }
};

// Linked on Linux; on Windows the build puts libtcc.dll, its headers and libtcc1.a into plugin\tcc.
TEST(TccLibrary, IsThereForThePrograms) {
    std::string reason;
    EXPECT_NE(loadTccApi(reason), nullptr) << reason;
}

// Loaded or not, the library's state holds for the whole run: a failure gives every later C cell the
// same line.
TEST(TccLibrary, EveryLoadGivesTheSameAnswer) {
    std::string first;
    std::string second;
    const TccApi* once = loadTccApi(first);
    const TccApi* again = loadTccApi(second);
    // Two null pointers are equal as well, so this holds with or without the library.
    EXPECT_EQ(once, again);
    EXPECT_EQ(first, second);
    if (!once) {
        EXPECT_THAT(first, StartsWith("cannot load the C compiler library "));
    }
}

TEST_F(TccTest, MainSettingACellReportsNothing) {
    if (!run(kPrototypes + "int main() { set(1, 1, 42); return 0; }")) return;
    EXPECT_EQ(outputText(), "");
    EXPECT_EQ(text(1, 1), "42");
}

TEST_F(TccTest, HostHeaderIsFoundInThePluginFolder) {
    model.setText(1, 1, u"abc");
    // The pointer starts at buffer because get_ leaves a null one alone. With "abc" in (1, 1) the
    // line written is "abc:3:10:6": the text, its length, then 10 rows and 6 columns, counts that
    // take in row 0 and column 0.
    if (!run("#include <tabvane.h>\n#include <stdio.h>\n#include <string.h>\n"
             "int main(void) {\n"
             "  char buffer[64]; char *text = buffer;\n"
             "  get_(1, 1, &text);\n"
             "  snprintf(buffer, sizeof buffer, \"%s:%d:%d:%d\", text, (int)strlen(text), get_row_count(), get_col_count());\n"
             "  set_(2, 1, buffer);\n"
             "  set(3, 1, get_tick_count() > 0);\n"
             "  return 0;\n"
             "}"))
        return;
    EXPECT_EQ(outputText(), "");
    EXPECT_EQ(text(2, 1), "abc:3:10:6");
    EXPECT_EQ(text(3, 1), "1");
}

TEST_F(TccTest, WinMainRunsInsteadOfMain) {
    // The host passes 1 as the last argument, which lands in (1, 1). The empty (1, 2) proves that
    // main did not run too.
    if (!run(kPrototypes + "int WinMain(void *a, void *b, char *c, int show) { set(1, 1, show); return 0; }\n"
                           "int main() { set(1, 2, 2); return 0; }"))
        return;
    EXPECT_EQ(outputText(), "");
    EXPECT_EQ(text(1, 1), "1");
    EXPECT_EQ(text(1, 2), "");
}

TEST_F(TccTest, MainDeclaringItsArgumentsSeesNone) {
    // argv itself must point at something readable: the script looks at argv[0], and only that
    // entry is null.
    if (!run(kPrototypes + "int main(int argc, char **argv) { set(1, 1, argc); set(1, 2, argv[0] == 0); return 0; }"))
        return;
    EXPECT_EQ(text(1, 1), "0");
    EXPECT_EQ(text(1, 2), "1");
}

TEST_F(TccTest, MissingEntryFunctionIsReported) {
    if (!run(kPrototypes + "int helper(void) { set(1, 1, 1); return 0; }")) return;
    EXPECT_EQ(outputText(), errorBanner(9, 5, "Tcc") + "tcc can not find 'main' or 'WinMain' function.\n\n");
    EXPECT_EQ(text(1, 1), "");
}

TEST_F(TccTest, SyntaxErrorReportsTheCompilersMessageAtItsLine) {
    if (!run("int main() {\n  return 0\n}")) return;
    const std::string out = outputText();
    EXPECT_THAT(out, StartsWith(errorBanner(9, 5, "Tcc") + "Line 3: error: "));
    // libtcc calls source compiled from memory "<string>"; the cell's message must show the line
    // in place of that name.
    EXPECT_THAT(out, ::testing::Not(HasSubstr("<string>")));
    EXPECT_THAT(out, EndsWith("\n\n"));
    // A failed compilation ends there: looking for main afterwards would add a second, misleading
    // error.
    EXPECT_THAT(out, ::testing::Not(HasSubstr("tcc can not find")));
}

TEST_F(TccTest, WritesOutsideTheTableAreReported) {
    // Column 7 is G, while the table ends at column 5, E. The first write is inside and must stay
    // although the second is refused.
    if (!run(kPrototypes + "int main() { set(1, 1, 2); set_(2, 7, \"x\"); return 0; }")) return;
    EXPECT_EQ(outputText(), errorBanner(9, 5, "Tcc") +
                                "Write outside the table ignored: G2[2,7] (the last cell is E9[9,5])\n\n");
    EXPECT_EQ(text(1, 1), "2");
}

TEST_F(TccTest, WarningsAreShownEvenWhenTheScriptRuns) {
    if (!run("int main() { set_progress(30); return 0; }")) return;  // declared implicitly
    EXPECT_EQ(shell.progress, (std::vector<int>{30}));
    EXPECT_THAT(outputText(), StartsWith(errorBanner(9, 5, "Tcc")));
    EXPECT_THAT(outputText(), HasSubstr("warning"));
}

TEST_F(TccTest, UndefinedFunctionFailsTheRelocation) {
    // The declaration satisfies the compiler, so the missing body shows only when the program is
    // relocated. Main never starts, which is why (1, 1) stays empty even though its set comes
    // before the bad call.
    if (!run(kPrototypes + "void no_such_function(void);\nint main() { set(1, 1, 1); no_such_function(); return 0; }"))
        return;
    EXPECT_THAT(outputText(), HasSubstr("no_such_function"));
    EXPECT_THAT(outputText(), EndsWith("tcc_relocate error.\n\n"));
    EXPECT_EQ(text(1, 1), "");
}

TEST_F(TccTest, GetTextFillsOnlyAPointerThatIsNotNull) {
    model.setText(1, 1, u"first");
    model.setText(1, 2, u"second");
    // dummy is a single byte, so get_ has to redirect the pointer; writing "first" behind it would
    // overrun the variable. A null address for the result is ignored by get_ and get, and set_
    // takes a null text as an empty one.
    if (!run(kPrototypes +
             "int main() {\n"
             "  char *none = 0; char dummy = 0; char *some = &dummy; char *again = &dummy;\n"
             "  get_(1, 1, &none); set(2, 1, none == 0);\n"
             "  get_(1, 1, &some); set_(2, 2, some);\n"
             "  get_(1, 2, &again); set_(2, 3, again);\n"
             "  get_(1, 1, 0); get(1, 1, 0); set_(2, 4, 0);\n"
             "  return 0;\n"
             "}"))
        return;
    EXPECT_EQ(outputText(), "");
    EXPECT_EQ(text(2, 1), "1");
    EXPECT_EQ(text(2, 2), "first");
    EXPECT_EQ(text(2, 3), "second");
    EXPECT_EQ(text(2, 4), "");
    // The later get_ with a null address read (1, 1); had it fetched the text, "first" would be
    // here now.
    ASSERT_NE(runner.tccContext().lastText, nullptr);
    EXPECT_STREQ(runner.tccContext().lastText, "second");
}

TEST_F(TccTest, SaveAndSaveAsReachTheShell) {
    shell.onSave = [] { return 3; };
    // The shell's 3 comes back through save unchanged. A null path gives 0 and never reaches the
    // shell, so savedAs holds one name.
    if (!run(kPrototypes + "int main() { set(1, 1, save()); set(1, 2, save_as(0)); set(1, 3, save_as(\"t.csv\")); return 0; }"))
        return;
    EXPECT_EQ(text(1, 1), "3");
    EXPECT_EQ(text(1, 2), "0");
    EXPECT_EQ(text(1, 3), "1");
    EXPECT_EQ(shell.savedAs, (std::vector<std::u16string>{u"t.csv"}));
}

TEST_F(TccTest, ResizeIsUndoable) {
    if (!run("void resize(int rows, int cols);\nint main() { resize(4, 3); return 0; }")) return;
    EXPECT_EQ(model.rowCount(), 4);
    EXPECT_EQ(model.colCount(), 3);
    commands.undo();
    EXPECT_EQ(model.rowCount(), 10);
}

TEST_F(TccTest, HostFailureIsReportedAndTheScriptGoesOn) {
    // C code cannot catch a C++ exception, so it has to become a message before control returns to
    // the script. The 7 written after the failed resize shows that main went on.
    runner.tccContext().host.ResizeTable = [](int32_t, int32_t) -> void { throw OutOfMemory("no memory for rows"); };
    if (!run("void resize(int rows, int cols);\n" + kPrototypes + "int main() { resize(1000, 5); set(1, 1, 7); return 0; }"))
        return;
    EXPECT_EQ(outputText(), errorBanner(9, 5, "Tcc") + "no memory for rows\n\n");
    EXPECT_EQ(text(1, 1), "7");
}

TEST_F(TccTest, EachCellCompilesOnItsOwn) {
    // Both programs define main and counter, which would clash if the cells shared one program.
    putScript(model, 1, 1, CellKind::CScript, kPrototypes + "static int counter; int main() { counter++; set(3, 1, counter); return 0; }");
    putScript(model, 1, 2, CellKind::CScript, kPrototypes + "static int counter; int main() { counter++; set(3, 2, counter); return 0; }");
    runner.RunAllScripts();
    // A program kept from the first round would count on to 2; the 1 expected below shows a fresh
    // start each time.
    runner.RunAllScripts();
    if (!compilerPresent()) {
        EXPECT_THAT(outputText(), HasSubstr("cannot load the C compiler library"));
        return;
    }
    EXPECT_EQ(outputText(), "");
    EXPECT_EQ(text(3, 1), "1");
    EXPECT_EQ(text(3, 2), "1");
}

}  // namespace
