// The Python script binding with the real CPython 3 library, loaded at run time. Where no Python
// library can be loaded (the Windows build under Wine) every Python cell must report that instead.
#include "ScriptFixtures.h"
#include "files/TableFiles.h"
#include "model/OutOfMemory.h"
#include "scripts/PythonApi.h"

#include <gmock/gmock.h>

#include <filesystem>

#ifndef _WIN32
#include <dlfcn.h>
#include <link.h>
#endif

using ::testing::HasSubstr;
using ::testing::StartsWith;

namespace {

// Asks the loader itself, so the answer follows whichever library names are set at that moment;
// the reason text is dropped.
bool pythonPresent() {
    std::string reason;
    return loadPythonApi(reason) != nullptr;
}

// Each test leaves early when run() gives false: the report of the missing library has then been
// checked already, and nothing the script should have written can be expected.
struct PythonTest : ScriptTest {
    // Runs a Python script placed in (9, 5); false when no Python library can be loaded, after
    // checking that the cell reported exactly that.
    bool run(const std::string& script) {
        // (9, 5) is the last cell of the 10 × 6 table, away from the cells these scripts write, so
        // a script does not overwrite itself.
        putScript(model, 9, 5, CellKind::PythonScript, script);
        runner.RunPythonCell(9, 5);
        if (pythonPresent()) return true;
        // rfind with position 0 can match only at the very start, so this is a prefix test. The
        // names after "tried" differ between platforms and are left open.
        EXPECT_EQ(outputText().rfind(errorBanner(9, 5, "Python") + "cannot load Python 3.7 or later (tried ", 0), 0u)
            << outputText();
        return false;
    }
    // The error alone. The output window shows it after the cell's banner, so tests that look only
    // at line and exception compare this instead.
    std::string errorLine() { return runner.pythonContext().errorText; }
};

#ifndef _WIN32
// The other tests accept a machine without Python as long as the cell reports it; this one turns a
// library that cannot be loaded into a failure.
TEST(PythonLibrary, LoadsOnLinux) {
    std::string reason;
    EXPECT_NE(loadPythonApi(reason), nullptr) << reason;
}
#endif

// The order matters as much as the names: comparing whole vectors also fails when an older release
// moves ahead of a newer one.
TEST(PythonLibrary, NamesEveryReleaseNewestFirstDownTo37) {
    const std::vector<std::u16string> names = pythonLibraryNames();
#ifdef _WIN32
    const std::vector<std::u16string> expected = {u"python314.dll", u"python313.dll", u"python312.dll",
                                                  u"python311.dll", u"python310.dll", u"python39.dll",
                                                  u"python38.dll",  u"python37.dll"};
#else
    // 3.7's library still carries the release build's ABI flag in its name.
    const std::vector<std::u16string> expected = {
        u"libpython3.14.so.1.0", u"libpython3.13.so.1.0", u"libpython3.12.so.1.0", u"libpython3.11.so.1.0",
        u"libpython3.10.so.1.0", u"libpython3.9.so.1.0",  u"libpython3.8.so.1.0",  u"libpython3.7m.so.1.0"};
#endif
    EXPECT_EQ(names, expected);
}

TEST_F(PythonTest, MissingLibraryIsReportedInTheCell) {
    // The names are shared by the whole process, not held by the fixture, so each test that sets
    // them must also put them back.
    setPythonLibraryNames({u"no-such-python.dll"});
    putScript(model, 2, 3, CellKind::PythonScript, "Tabvane.set(1, 1, 5)");
    runner.RunAllScripts();
    // The empty list brings the usual names back. This comes before the checks because the tests
    // that follow need the real library.
    setPythonLibraryNames({});
    EXPECT_EQ(outputText(), errorBanner(2, 3, "Python") + "cannot load Python 3.7 or later (tried no-such-python.dll)\n\n");
    EXPECT_EQ(output.timesShown(), 1);
    EXPECT_EQ(text(1, 1), "");
}

// The first failure is remembered, so the second cell must get the full message again and not an
// empty or shortened one.
TEST_F(PythonTest, EveryCellReportsTheSameLineWhenNoNameLoads) {
    setPythonLibraryNames({u"no-such-python-a.dll", u"no-such-python-b.dll"});
    putScript(model, 2, 3, CellKind::PythonScript, "Tabvane.set(1, 1, 5)");
    putScript(model, 4, 2, CellKind::PythonScript, "Tabvane.set(1, 2, 6)");
    runner.RunAllScripts();
    setPythonLibraryNames({});
    // A single name is reported by itself, two as a span: "a to b".
    const std::string line = "cannot load Python 3.7 or later (tried no-such-python-a.dll to no-such-python-b.dll)\n";
    EXPECT_EQ(outputText(), errorBanner(2, 3, "Python") + line + "\n" + errorBanner(4, 2, "Python") + line + "\n");
    EXPECT_EQ(text(1, 1), "");
    EXPECT_EQ(text(1, 2), "");
}

#ifndef _WIN32
// A small system library that has nothing of Python: it loads, but cannot serve as the interpreter.
constexpr char kNotPython[] = "libanl.so.1";

bool isLoaded(const std::string& nameOrPath) {
    // RTLD_NOLOAD gives a handle only when the library is already in the process. That handle
    // still counts as a reference, so it is closed again; otherwise asking would keep the library
    // loaded.
    void* library = dlopen(nameOrPath.c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (library) dlclose(library);
    return library != nullptr;
}

// Where the system finds a library, or empty.
std::string systemPathOf(const char* name) {
    void* library = dlopen(name, RTLD_NOW);
    if (!library) return {};
    link_map* map = nullptr;
    std::string path;
    // l_name belongs to the loader's record of the library, so the path is copied into the string
    // before dlclose can drop that record.
    if (dlinfo(library, RTLD_DI_LINKMAP, &map) == 0 && map) path = map->l_name;
    dlclose(library);
    return path;
}

// The destructor restores the names on every way out of a test, including the early return that
// GTEST_SKIP makes.
struct PythonLibraryNamesSet : ::testing::Test {
    ~PythonLibraryNamesSet() override { setPythonLibraryNames({}); }
};

TEST_F(PythonLibraryNamesSet, LibraryWithoutTheEntryPointsIsReportedAndLetGo) {
    // If something else already holds the library, it stays loaded whatever the loader does, and
    // the last check below would say nothing about it.
    if (isLoaded(kNotPython)) GTEST_SKIP() << kNotPython << " is in use by the test program itself";
    setPythonLibraryNames({u16(kNotPython)});
    std::string reason;
    EXPECT_EQ(loadPythonApi(reason), nullptr);
    EXPECT_EQ(reason, std::string("cannot load Python from ") + kNotPython + ": it has no PyImport_AppendInittab\n");
    // Refusing a library must also release it: a handle still held would make the RTLD_NOLOAD
    // query find it.
    EXPECT_FALSE(isLoaded(kNotPython));
}

TEST_F(PythonLibraryNamesSet, FailureIsRememberedUntilTheNamesAreSetAgain) {
    const std::string target = systemPathOf(kNotPython);
    if (target.empty()) GTEST_SKIP() << kNotPython << " is not installed";
    TempDir dir;
    // Only the path is made here. Nothing exists under it yet, so the first search fails because
    // there is no file.
    const std::u16string standIn = dir.file("libpython-stand-in.so");
    const std::vector<std::u16string> names = {standIn};
    setPythonLibraryNames(names);
    std::string absent;
    EXPECT_EQ(loadPythonApi(absent), nullptr);
    EXPECT_EQ(absent, "cannot load Python 3.7 or later (tried " + u8(standIn) + ")\n");

    // A library appearing under the name later is not looked for: the first answer stands.
    std::filesystem::create_symlink(target, std::filesystem::path(standIn));
    std::string again;
    EXPECT_EQ(loadPythonApi(again), nullptr);
    EXPECT_EQ(again, absent);

    // Setting the same names again is enough to forget the failure. The new search finds the link,
    // and the message changes from "tried" to the missing entry point, which shows that a search
    // really took place.
    setPythonLibraryNames(names);
    std::string searched;
    EXPECT_EQ(loadPythonApi(searched), nullptr);
    EXPECT_EQ(searched, "cannot load Python from " + u8(standIn) + ": it has no PyImport_AppendInittab\n");
}
#endif

TEST_F(PythonTest, IncrementsACellWithoutImportingTheModule) {
    model.setInteger(1, 1, 41);
    if (!run("Tabvane.set(1, 1, Tabvane.get(1, 1) + 1)")) return;
    EXPECT_EQ(outputText(), "");
    EXPECT_EQ(text(1, 1), "42");
    // Tabvane.set stores a Real even though the cell held an integer before.
    EXPECT_EQ(kind(1, 1), CellKind::Real);
}

TEST_F(PythonTest, ChineseTextTravelsIntactBothWays) {
    model.setText(2, 2, u"中文表格");
    // len(t) counts characters: the four give 4, while their UTF-8 form has 12 bytes. Text passed
    // on undecoded would show here.
    if (!run("t = Tabvane.get_(2, 2)\nTabvane.set_(2, 3, t + '!')\nTabvane.set_(2, 2, t)\nTabvane.set(3, 3, len(t))")) return;
    EXPECT_EQ(outputText(), "");
    EXPECT_EQ(text(2, 2), "中文表格");
    EXPECT_EQ(text(2, 3), "中文表格!");
    EXPECT_EQ(text(3, 3), "4");
}

TEST_F(PythonTest, UndefinedNameReportsItsLine) {
    if (!run("x = 1\ny = 2\nundefined_name()")) return;
    EXPECT_EQ(errorLine(), "Line 3:NameError(\"name 'undefined_name' is not defined\")");
    EXPECT_EQ(outputText(), errorBanner(9, 5, "Python") + errorLine() + "\n");
}

TEST_F(PythonTest, ErrorInsideAFunctionReportsTheTopLevelLine) {
    if (!run("def f():\n    return 1 / 0\n\nf()")) return;
    EXPECT_EQ(errorLine(), "Line 4:ZeroDivisionError('division by zero')");
}

TEST_F(PythonTest, WrongArgumentsRaiseTypeError) {
    if (!run("Tabvane.set(1, 1)")) return;
    // Only the start is compared, since the wording of Python's own message can differ between
    // releases.
    EXPECT_THAT(errorLine(), StartsWith("Line 1:TypeError("));
    EXPECT_EQ(text(1, 1), "");
}

// A syntax error has no traceback: it names its line and column itself.
TEST_F(PythonTest, SyntaxErrorNamesItsLineAndColumn) {
    // Column 5 is the second closing bracket of "f(x))", counted from 1.
    if (!run("x = 1\nf(x))\n")) return;
    EXPECT_THAT(errorLine(), StartsWith("Line 2, column 5:SyntaxError("));
}

TEST_F(PythonTest, WritesBeforeTheExceptionStay) {
    if (!run("Tabvane.set(1, 1, 5)\nraise ValueError('错误')")) return;
    EXPECT_EQ(text(1, 1), "5");
    EXPECT_EQ(errorLine(), "Line 2:ValueError('错误')");
    EXPECT_THAT(outputText(), HasSubstr("ValueError('错误')"));
}

// Reported in the same words as for the other languages, on a line after the exception's.
TEST_F(PythonTest, WritesOutsideTheTableAreReportedAfterTheException) {
    if (!run("Tabvane.set(3, 6, 1)\nraise ValueError('x')")) return;
    EXPECT_EQ(outputText(), errorBanner(9, 5, "Python") +
                                "Line 2:ValueError('x')\n"
                                "Write outside the table ignored: F3[3,6] (the last cell is E9[9,5])\n\n");
}

TEST_F(PythonTest, SysExitIsReportedAndEndsNothingElse) {
    if (!run("import sys\nsys.exit(3)")) return;
    EXPECT_EQ(errorLine(), "Line 2:SystemExit(3)");
    // A second run shows that SystemExit ended neither the test program nor the binding.
    EXPECT_TRUE(run("Tabvane.set(1, 1, 1)"));
    EXPECT_EQ(text(1, 1), "1");
}

TEST_F(PythonTest, NothingSurvivesFromOneCellToTheNext) {
    putScript(model, 1, 1, CellKind::PythonScript, "shared = 5\nimport json");
    putScript(model, 1, 2, CellKind::PythonScript, "Tabvane.set(3, 3, shared)");
    runner.RunAllScripts();
    if (!pythonPresent()) return;
    // The output begins with the second cell's banner, so the first cell ran without an error and
    // only its variable is gone.
    EXPECT_EQ(outputText(), errorBanner(1, 2, "Python") + "Line 1:NameError(\"name 'shared' is not defined\")\n");
    EXPECT_EQ(text(3, 3), "");
}

TEST_F(PythonTest, ManyCellsEachStartAFreshInterpreter) {
    // A fresh interpreter has no count, so each row gets 0 + 1 = 1; globals that survived would
    // give 2 in row 2. math.floor(0.5) adds 0 and is there to make the import work in every
    // interpreter.
    for (int32_t r = 1; r <= 8; ++r)
        putScript(model, r, 1, CellKind::PythonScript,
                  "import math\ncount = globals().get('count', 0) + 1\nTabvane.set(" + std::to_string(r) +
                      ", 2, count + math.floor(0.5))");
    runner.RunAllScripts();
    if (!pythonPresent()) return;
    EXPECT_EQ(outputText(), "");
    for (int32_t r = 1; r <= 8; ++r) EXPECT_EQ(text(r, 2), "1") << r;
}

TEST_F(PythonTest, ModuleFunctionsReachTheHost) {
    // A value other than 0 or 1 shows that the host's own result reaches the script: set_progress
    // gives 1, and 1 + 4 = 5 lands in (1, 2).
    shell.onSave = [] { return 4; };
    if (!run("T = Tabvane\n"
             "T.set(1, 1, T.get_row_count() * 100 + T.get_col_count())\n"
             "T.set(1, 2, T.set_progress(55) + T.save())\n"
             "T.set(1, 3, T.get_tick_count() != 0)\n"
             "T.set_(1, 4, T.get.__doc__ + ' ' + T.__doc__)\n"
             "T.set(1, 5, T.resize(12, 7))\n"))
        return;
    EXPECT_EQ(outputText(), "");
    // 10 rows * 100 + 6 columns. The counts include row 0 and column 0, and they are read before
    // the resize at the script's end.
    EXPECT_EQ(text(1, 1), "1006");
    EXPECT_EQ(text(1, 2), "5");
    EXPECT_EQ(text(1, 3), "1");
    EXPECT_EQ(text(1, 4), "Tabvane command:get. Tabvane module doc string");
    EXPECT_EQ(text(1, 5), "1");
    EXPECT_EQ(shell.progress, (std::vector<int>{55}));
    EXPECT_EQ(model.rowCount(), 12);
    EXPECT_EQ(model.colCount(), 7);
}

TEST_F(PythonTest, ScriptSeesTheProcessArguments) {
    // Only the presence and the type of the first argument are checked, as its value depends on
    // how the test program was started.
    if (!run("import sys\nTabvane.set(1, 1, len(sys.argv) >= 1)\nTabvane.set_(1, 2, type(sys.argv[0]).__name__)")) return;
    EXPECT_EQ(outputText(), "");
    EXPECT_EQ(text(1, 1), "1");
    EXPECT_EQ(text(1, 2), "str");
}

TEST_F(PythonTest, SaveAsWithAChinesePathSavesUnderThatPath) {
    TempDir dir;
    const std::u16string path = dir.file("表格.csv");
    shell.onSaveAs = [this](const std::u16string& target) { return saveTableFile(model, target) ? 1 : 0; };
    model.setText(1, 1, u"中文");
    std::string literal;  // the path as a Python string literal
    // Going byte by byte is sound in UTF-8: the bytes of a Chinese character all have the high bit
    // set, so none can be taken for a backslash or a quote.
    for (char c : u8(path)) {
        if (c == '\\' || c == '\'') literal += '\\';
        literal += c;
    }
    if (!run("Tabvane.set(2, 1, Tabvane.save_as('" + literal + "'))"))
        return;
    EXPECT_EQ(outputText(), "");
    ASSERT_EQ(shell.savedAs.size(), 1u);
    EXPECT_EQ(shell.savedAs[0], path);
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(path)));
    EXPECT_EQ(text(2, 1), "1");
}

TEST_F(PythonTest, HostFailureBecomesARuntimeError) {
    // The C++ exception has to become a Python one at the binding, so that the script's own except
    // clause can catch it and read the same message.
    runner.pythonContext().host.ResizeTable = [](int32_t, int32_t) -> void { throw OutOfMemory("no memory for rows"); };
    if (!run("try:\n    Tabvane.resize(1000, 5)\nexcept RuntimeError as e:\n    Tabvane.set_(1, 1, str(e))\n")) return;
    EXPECT_EQ(outputText(), "");
    EXPECT_EQ(text(1, 1), "no memory for rows");
}

}  // namespace

#if defined(__SANITIZE_ADDRESS__)
// The interpreter keeps memory across its start and finalisation by design, and libtcc a little of
// its own: leaks whose allocation happened inside those libraries are theirs, not ours. Every other
// leak in the test program is still reported.
extern "C" const char* __lsan_default_suppressions() { return "leak:libpython3\nleak:libtcc\n"; }
#endif
