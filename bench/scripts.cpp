// Cell-script benchmark: on a table of 1,000,000 data rows, a script that sets column 3 to
// column 1 × column 2 row by row, written in each of the three script languages, and the same
// computation in pandas (Debian's /usr/bin/python3) for reference. Prints cells per second.
//
// Targets: expression language ≥ 5 million cells/s, C ≥ 20 million cells/s, Python ≥ 1 million
// cells/s. A missed target is reported, not treated as an error.

#include "commands/CommandHistory.h"
#include "model/Table.h"
#include "platform/Utf.h"
#include "scripts/ScriptRunner.h"

#include <chrono>
#include <cstdio>
#include <string>

namespace {

// Data rows only: the table gets one row more, since row 0 stays empty and the scripts start at
// row 1. The pandas script repeats the number as its own n, so the two must change together.
constexpr int32_t kRows = 1000000;

const char* const kExprtkScript =
    "var n := get_row_count();\n"
    "for (var r := 1; r < n; r += 1) {\n"
    "    set(r, 3, get(r, 1) * get(r, 2));\n"
    "}\n";

const char* const kCScript =
    "void get(int row, int col, double *out);\n"
    "void set(int row, int col, double value);\n"
    "int get_row_count(void);\n"
    "int main(void) {\n"
    "    int n = get_row_count();\n"
    "    for (int r = 1; r < n; ++r) {\n"
    "        double a, b;\n"
    "        get(r, 1, &a);\n"
    "        get(r, 2, &b);\n"
    "        set(r, 3, a * b);\n"
    "    }\n"
    "    return 0;\n"
    "}\n";

// The loop sits in a function so that get and put are local names, which Python looks up faster
// than globals or attributes on each of the million rows.
const char* const kPythonScript =
    "def run():\n"
    "    get = Tabvane.get\n"
    "    put = Tabvane.set\n"
    "    for r in range(1, Tabvane.get_row_count()):\n"
    "        put(r, 3, get(r, 1) * get(r, 2))\n"
    "run()\n";

// Only the two multiplications are timed, not the building of the frame. The two rates go out on
// one line, column at once first, in the order measurePandas scans them.
const char* const kPandasScript =
    "import time, numpy, pandas\n"
    "n = 1000000\n"
    "rows = numpy.arange(1, n + 1, dtype=numpy.float64)\n"
    "df = pandas.DataFrame({'a': rows, 'b': rows * 0.5})\n"
    "start = time.perf_counter()\n"
    "df['c'] = df['a'] * df['b']\n"
    "vector = time.perf_counter() - start\n"
    "start = time.perf_counter()\n"
    "df['d'] = [a * b for a, b in zip(df['a'], df['b'])]\n"
    "rowwise = time.perf_counter() - start\n"
    "print('%.1f %.1f' % (n / vector / 1e6, n / rowwise / 1e6))\n";

// Gives the runner a shell that writes no file and shows nothing, so neither adds to the measured
// time.
struct NoShell : ScriptShell {
    int saveTable() override { return 0; }
    int saveTableAs(const std::u16string&) override { return 0; }
    void showProgress(int) override {}
};

void fillTable(Table& model) {
    model.clear();
    model.resize(kRows + 1, 4);
    for (int32_t r = 1; r <= kRows; ++r) {
        model.setInteger(r, 1, r);
        model.setNumber(r, 2, r * 0.5);
    }
}

// Exact comparison works because r * r / 2 stays far below 2^53 and needs at most one binary
// fraction digit: row 777 gives 777 * 388.5 = 301864.5. Row 1 also shows that the script's own
// cell was replaced by its result.
bool resultIsRight(const Table& model) {
    for (int32_t r : {1, 2, 777, kRows / 2, kRows})
        if (model.getNumber(r, 3) != double(r) * (r * 0.5)) return false;
    return true;
}

// Each language gets a freshly filled table, so no result of an earlier script can pass the check
// for a later one.
void measure(const char* language, CellKind kind, const char* script, double target) {
    Table model;
    fillTable(model);
    const std::u16string source = utf8ToUtf16(script);
    // The cell's text is stored as the raw bytes of the UTF-16 source, two per unit, followed by a
    // two-byte zero unit.
    std::string stored(reinterpret_cast<const char*>(source.data()), source.size() * 2);
    stored.append(2, '\0');
    CellRecord record;
    record.setKind(kind);
    record.setBits(firstKeyOf(source));
    // The script lives in row 1, column 3: the first thing it does is overwrite itself.
    model.setCellRecord(1, 3, record, stored);

    CommandHistory commands;
    Selection selection;
    NoShell shell;
    CollectedOutput output;
    ScriptRunner runner(model, commands, selection, shell, output);
    const auto start = std::chrono::steady_clock::now();
    runner.RunAllScripts();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // One cell is counted per row, the one written; the two reads are not. A run of 0.05 s gives
    // 20 million cells/s.
    const double rate = kRows / seconds / 1e6;

    // The scripts print nothing themselves, so any collected text is taken as an error message and
    // no rate is shown.
    if (output.holdsText()) {
        std::printf("%-20s failed: %s\n", language, utf16ToUtf8(output.text()).c_str());
        return;
    }
    std::printf("%-20s %8.1f million cells/s  (%.3f s)  target %.0f: %s%s\n", language, rate, seconds, target,
                rate >= target ? "met" : "MISSED", resultIsRight(model) ? "" : "  (WRONG RESULT)");
}

void measurePandas() {
    // The script travels in an environment variable that main sets beforehand. The shell expands
    // it inside double quotes without parsing the result again, so its quotes and line breaks
    // reach Python intact.
    FILE* pipe = popen("/usr/bin/python3 -c \"$TABVANE_PANDAS_BENCH\" 2>/dev/null", "r");
    if (!pipe) return;
    double vector = 0, rowwise = 0;
    const int read = std::fscanf(pipe, "%lf %lf", &vector, &rowwise);
    pclose(pipe);
    // Without pandas the script stops before printing, its error text is discarded, and fewer than
    // two numbers are read.
    if (read != 2) {
        std::printf("%-20s not available (Debian's python3-pandas)\n", "pandas");
        return;
    }
    std::printf("%-20s %8.1f million cells/s  (column at once)\n", "pandas", vector);
    std::printf("%-20s %8.1f million cells/s  (row by row, a list comprehension)\n", "pandas", rowwise);
}

}  // namespace

int main() {
    std::printf("column 3 = column 1 x column 2 over %d rows\n", kRows);
    measure("expression language", CellKind::ExprtkScript, kExprtkScript, 5);
    measure("C", CellKind::CScript, kCScript, 20);
    measure("Python", CellKind::PythonScript, kPythonScript, 1);
    setenv("TABVANE_PANDAS_BENCH", kPandasScript, 1);
    measurePandas();
    return 0;
}
