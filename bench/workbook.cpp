// Workbook benchmark: how fast Tabvane exports and imports .xlsx and .xls files, next to the Python
// libraries on the same data in the same run: openpyxl (write-only and read-only modes) for
// 1,000,000 rows × 10 columns of .xlsx, xlwt and xlrd for 65,535 rows × 10 columns of .xls.
//
// The table is made here (integers, decimals, repeating words and unique codes), handed to Python
// as a CSV file, and every contender's work is timed inside its own process, without start-up and
// without reading the CSV. TABVANE_BENCH_WB_ROWS changes the .xlsx row count, TABVANE_BENCH_DIR
// the folder for the files (default /tmp/tabvane-bench). A missed target is reported, not treated
// as an error: the exit status is non-zero only when something could not run.

#include "BenchRandom.h"
#include "files/workbook/WorkbookAccess.h"
#include "model/Table.h"
#include "platform/Utf.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

// Runs each export and import once for Tabvane and once for a Python library, then prints the
// times side by side with their ratio. One generator fills both an in-memory table and a CSV text
// with the same rows, so both sides work on equal data. Exports come before imports because each
// import reads a workbook that an earlier step left in the folder. A step that fails yields an
// empty optional instead of stopping the run, and the report turns that into "failed" and a
// non-zero exit status. Each Python step is a child process that reports back through a pipe.
extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr int64_t kXlsxRows = 1'000'000;
constexpr int64_t kXlsRows = 65'535;
constexpr int kColumns = 10;
constexpr int kXlsRepeats = 3;  // the .xls runs are short: the best of a few
// posix_spawn does not search PATH, so this has to be a full path. It also serves as the child's
// argv[0].
const char* const kDebianPython = "/usr/bin/python3";

double secondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Takes the row count from the environment, or the fallback when the variable is unset, empty or
// unusable. The whole text must be a number from 1 to 1048575: "250000" is accepted, while "1e6"
// parses as 1, stops at the "e" and is refused. The upper bound leaves room for the extra row that
// fillTable adds to the model.
int64_t envRows(const char* name, int64_t fallback) {
    const char* text = std::getenv(name);
    if (!text || !*text) return fallback;
    int64_t value = 0;
    auto [end, error] = std::from_chars(text, text + std::strlen(text), value);
    if (error != std::errc() || *end != '\0' || value <= 0 || value >= 1048576) {
        std::fprintf(stderr, "ignoring %s=%s (not a row count for a sheet)\n", name, text);
        return fallback;
    }
    return value;
}

// ------------------------------------------------------------------------------------------------
// The table: the same every run, as a model and as a CSV for Python.

std::vector<std::string> words(Random& random, int count) {
    // Each word has 4 to 13 lower-case letters. With no commas or quotes in them, the CSV needs no
    // quoting and load_rows can simply split at commas.
    std::vector<std::string> out;
    for (int i = 0; i < count; ++i) {
        std::string word(4 + random.below(10), 'a');
        for (char& c : word) c = static_cast<char>('a' + random.below(26));
        out.push_back(std::move(word));
    }
    return out;
}

// Ten columns: id, quantity, price, amount, product, city, category, stock, code, flag. Python
// gets the column types in the same order: i = integer, f = decimal, s = text.
const char* const kColumnTypes = "iiffsssiss";

// The same rows in two forms. Data in the model starts at row 1 and column 1, so the first CSV
// field of a line is model column 1.
struct SampleTable {
    Table model;
    std::string csv;
};

void fillTable(SampleTable& table, int64_t rows) {
    // A fixed seed makes the data repeatable. The values depend on the order of the draws, so
    // adding or moving a call to random changes everything after it.
    Random random(0x7ab5a9e);
    const std::vector<std::string> products = words(random, 4000), cities = words(random, 300),
                                   categories = words(random, 20);
    // One more row and column than the data needs, since index 0 holds no data here.
    table.model.resize(static_cast<int32_t>(rows + 1), kColumns + 1);
    // A rough guess at the bytes per line; longer lines only make the string grow.
    table.csv.reserve(static_cast<size_t>(rows) * 80);
    std::u16string wide;
    for (int64_t i = 1; i <= rows; ++i) {
        const int32_t r = static_cast<int32_t>(i);
        // The three arrays hold one row's values grouped by type, each in column order. They must
        // supply as many entries as kColumnTypes has letters of that type: three i, two f and five
        // s.
        const int64_t integers[] = {i, static_cast<int64_t>(random.below(100000)),
                                    static_cast<int64_t>(random.below(1'000'000'000'000))};
        const int64_t hundredths[] = {static_cast<int64_t>(random.below(10'000'000)),
                                      static_cast<int64_t>(random.below(2'000'000'000)) - 1'000'000'000};
        char code[16];
        // 7919 shares no factor with 10,000,000, so codes do not repeat within ten million rows.
        // Row 1 gives C0007919, and row 2000 gives 15,838,000, which wraps to C5838000.
        std::snprintf(code, sizeof code, "C%07lld", static_cast<long long>(i * 7919 % 10'000'000));
        const std::string texts[] = {products[random.below(products.size())], cities[random.below(cities.size())],
                                     categories[random.below(categories.size())], code,
                                     random.below(2) ? "yes" : "no"};
        // Separate positions in the integer, decimal and text arrays; each advances only when a
        // column of its type is written.
        int in = 0, hn = 0, tn = 0;
        for (int c = 0; c < kColumns; ++c) {
            if (c) table.csv.push_back(',');
            char digits[32];
            switch (kColumnTypes[c]) {
                case 'i': {
                    const int64_t v = integers[in++];
                    table.model.setInteger(r, c + 1, v);
                    table.csv.append(digits, std::to_chars(digits, digits + sizeof digits, v).ptr);
                    break;
                }
                case 'f': {
                    const int64_t h = hundredths[hn++];
                    // The sign is written apart from the digits because whole-number division
                    // would lose it for small amounts: -5 hundredths becomes "-0.05", and -12345
                    // becomes "-123.45".
                    std::snprintf(digits, sizeof digits, "%s%lld.%02lld", h < 0 ? "-" : "", std::llabs(h) / 100,
                                  std::llabs(h) % 100);
                    // The model's number is parsed from the very text that goes into the CSV, so
                    // Python's float() starts from the same decimal.
                    table.model.setNumber(r, c + 1, std::strtod(digits, nullptr));
                    table.csv += digits;
                    break;
                }
                default: {
                    const std::string& t = texts[tn++];
                    table.model.setAsciiText(r, c + 1, t);
                    table.csv += t;
                }
            }
        }
        table.csv.push_back('\n');
    }
}

bool writeFile(const fs::path& path, const std::string& bytes) {
    FILE* out = std::fopen(path.c_str(), "wb");
    if (!out) return false;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
    // fclose comes first in the test so that the file is closed even after a short write. Its
    // result counts too, because buffered bytes may only reach the disk, and fail, at that point.
    return std::fclose(out) == 0 && ok;
}

// ------------------------------------------------------------------------------------------------
// Python contenders, each in its own process; the script prints the seconds of its timed part and
// the number of cells it handled.

const char* const kLoadCsv = R"(
import sys, time
csv_path, types = sys.argv[1], sys.argv[2]
convert = [{'i': int, 'f': float, 's': str}[t] for t in types]
def load_rows(limit):
    rows = []
    with open(csv_path) as f:
        for line in f:
            if len(rows) == limit: break
            fields = line.rstrip('\n').split(',')
            rows.append([c(v) for c, v in zip(convert, fields)])
    return rows
)";

// The rows are loaded and converted before the clock starts. Saving is inside the timed part, as
// it is in timeExport.
const char* const kOpenpyxlWrite = R"(
import openpyxl
rows = load_rows(int(sys.argv[3]))
start = time.perf_counter()
book = openpyxl.Workbook(write_only=True)
sheet = book.create_sheet()
for row in rows: sheet.append(row)
book.save(sys.argv[4])
print(time.perf_counter() - start, len(rows) * len(rows[0]), openpyxl.__version__)
)";

// Read-only mode parses rows as they are iterated, so the loop over every value is part of the
// import work. Empty cells come back as None and are not counted.
const char* const kOpenpyxlRead = R"(
import openpyxl
start = time.perf_counter()
book = openpyxl.load_workbook(sys.argv[4], read_only=True)
cells = 0
for row in book.worksheets[0].iter_rows(values_only=True):
    for value in row:
        if value is not None: cells += 1
book.close()
print(time.perf_counter() - start, cells, openpyxl.__version__)
)";

const char* const kXlwtWrite = R"(
import xlwt
rows = load_rows(int(sys.argv[3]))
start = time.perf_counter()
book = xlwt.Workbook()
sheet = book.add_sheet('sheet1')
for r, row in enumerate(rows):
    for c, value in enumerate(row): sheet.write(r, c, value)
book.save(sys.argv[4])
print(time.perf_counter() - start, len(rows) * len(rows[0]), xlwt.__VERSION__)
)";

// xlrd gives empty cells as '', hence a different test for filled cells than in the openpyxl
// script.
const char* const kXlrdRead = R"(
import xlrd
start = time.perf_counter()
book = xlrd.open_workbook(sys.argv[4])
sheet = book.sheet_by_index(0)
cells = 0
for r in range(sheet.nrows):
    for value in sheet.row_values(r):
        if value != '': cells += 1
print(time.perf_counter() - start, cells, xlrd.__VERSION__)
)";

// Filled from the one line a script prints, in this order: seconds, cells, version.
struct PythonRun {
    double seconds = 0;
    int64_t cells = 0;
    std::string version;
};

// Runs the shared loader plus one script and returns its figures, or nothing if the process cannot
// start, exits with an error or prints something else. With -c, sys.argv[0] is "-c", so the CSV
// path is argv[1], the column types argv[2], the row limit argv[3] and the workbook argv[4]. Read
// scripts ignore the limit, but it must stay to keep the workbook at argv[4].
std::optional<PythonRun> runPython(const char* script, const fs::path& csv, int64_t rows, const fs::path& book) {
    const std::string code = std::string(kLoadCsv) + script;
    std::vector<std::string> args = {kDebianPython, "-c", code, csv.string(), kColumnTypes, std::to_string(rows),
                                     book.string()};
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0) return std::nullopt;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
    std::vector<char*> argv;
    // These pointers refer into args, which must not change or go away before the spawn call
    // returns.
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, kDebianPython, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeEnds[1]);
    // The parent's copy of the write end is closed by now; otherwise read would never see the end
    // of the output. Reading to the end before waitpid also keeps the child from blocking on a
    // full pipe.
    std::string output;
    char buffer[4096];
    ssize_t got;
    while (spawned == 0 && (got = ::read(pipeEnds[0], buffer, sizeof buffer)) > 0) output.append(buffer, static_cast<size_t>(got));
    ::close(pipeEnds[0]);
    int status = 0;
    // After a failed spawn there is no child to wait for, so that test comes first.
    if (spawned != 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return std::nullopt;
    PythonRun run;
    std::istringstream fields(output);
    if (!(fields >> run.seconds >> run.cells >> run.version)) return std::nullopt;
    return run;
}

// ------------------------------------------------------------------------------------------------
// Tabvane

std::optional<double> timeExport(Table& model, const fs::path& path) {
    // The clock starts before the access object is built, so its set-up counts as export time.
    const auto start = std::chrono::steady_clock::now();
    WorkbookAccess access(model, utf8ToUtf16(path.string()), false);
    if (!exportWorkbook(access)) return std::nullopt;
    return secondsSince(start);
}

// Imports into a fresh table and checks that it holds the expected number of filled cells.
std::optional<double> timeImport(const fs::path& path, int64_t rows) {
    Table model;
    const auto start = std::chrono::steady_clock::now();
    WorkbookAccess access(model, utf8ToUtf16(path.string()), true);
    if (!importWorkbook(access)) return std::nullopt;
    // Taken before the cells are counted, so the check below does not add to the import time.
    const double seconds = secondsSince(start);
    int64_t filled = 0;
    for (int32_t r = 1; r < model.rowCount(); ++r)
        for (int32_t c = 1; c < model.colCount(); ++c) filled += !model.cellAt(r, c).isAllZero();
    // The match must be exact. A cell holding the number 0 has to count as filled, since the
    // quantity column can draw 0.
    if (filled != rows * kColumns) {
        std::fprintf(stderr, "%s: %lld cells imported, %lld expected\n", path.c_str(), static_cast<long long>(filled),
                     static_cast<long long>(rows * kColumns));
        return std::nullopt;
    }
    return seconds;
}

// Returns the shortest time of the runs. A single failed run discards the others, so a result
// means that every run worked.
std::optional<double> bestOf(int runs, const std::function<std::optional<double>()>& run) {
    std::optional<double> best;
    for (int i = 0; i < runs; ++i) {
        const std::optional<double> seconds = run();
        if (!seconds) return std::nullopt;
        if (!best || *seconds < *best) best = seconds;
    }
    return best;
}

// ------------------------------------------------------------------------------------------------
// Report

struct Line {
    std::string what;
    std::optional<double> ours;
    std::string theirName;
    std::optional<PythonRun> theirs;
    int64_t cells;  // what every contender should have handled
};

double megabytes(const fs::path& path) {
    // The error-code form does not throw: a missing file is shown as 0.0 MB.
    std::error_code error;
    const auto size = fs::file_size(path, error);
    return error ? 0 : static_cast<double>(size) / 1e6;
}

// Prints the table and returns whether both sides of every line have a time. A slower result does
// not affect the return value.
bool report(const std::vector<Line>& lines) {
    bool complete = true;
    std::printf("\n%-34s %12s   %-30s %12s %10s\n", "", "Tabvane", "Python library", "", "ratio");
    for (const Line& line : lines) {
        const std::string theirs = line.theirs ? line.theirName + " " + line.theirs->version : line.theirName;
        std::printf("%-34s ", line.what.c_str());
        if (line.ours) std::printf("%10.2f s   ", *line.ours);
        else std::printf("%12s   ", "failed");
        std::printf("%-30s ", theirs.c_str());
        if (line.theirs) std::printf("%10.2f s ", line.theirs->seconds);
        else std::printf("%12s ", "failed");
        if (line.ours && line.theirs) {
            // Above 1 means Tabvane was faster: 12 s against 3 s gives 4.0x. An exact tie counts
            // as behind.
            const double ratio = line.theirs->seconds / *line.ours;
            std::printf("%8.1fx  %s\n", ratio, ratio > 1 ? "ahead (target met)" : "BEHIND (target missed)");
        } else {
            std::printf("%10s\n", "-");
            complete = false;
        }
    }
    return complete;
}

}  // namespace

int main() {
    const int64_t xlsxRows = envRows("TABVANE_BENCH_WB_ROWS", kXlsxRows);
    // A small row count set in the environment applies to both formats: 1,000 gives 1,000 rows
    // each, while the default of 1,000,000 is cut to 65,535 for .xls.
    const int64_t xlsRows = std::min(xlsxRows, kXlsRows);
    const char* dirText = std::getenv("TABVANE_BENCH_DIR");
    const fs::path dir = dirText && *dirText ? dirText : "/tmp/tabvane-bench";
    std::error_code error;
    // The error is not examined here; if the folder cannot be used, writing the CSV fails below
    // and the program exits with 2.
    fs::create_directories(dir, error);

    std::printf("workbook benchmark: %lld rows x %d columns as .xlsx, %lld rows as .xls, in %s\n",
                static_cast<long long>(xlsxRows), kColumns, static_cast<long long>(xlsRows), dir.c_str());
    // Shows the heading before the long silent work, even when the output goes to a pipe or file.
    std::fflush(stdout);
    SampleTable table;
    fillTable(table, xlsxRows);
    const fs::path csv = dir / "workbook_data.csv";
    if (!writeFile(csv, table.csv)) {
        std::fprintf(stderr, "cannot write %s\n", csv.c_str());
        return 2;
    }
    // From here on only the CSV file on disk is used.
    table.csv = std::string();

    std::vector<Line> lines;
    const fs::path oursXlsx = dir / "tabvane.xlsx", theirsXlsx = dir / "openpyxl.xlsx";
    const fs::path oursXls = dir / "tabvane.xls", theirsXls = dir / "xlwt.xls";

    // .xlsx
    const int64_t xlsxCells = xlsxRows * kColumns, xlsCells = xlsRows * kColumns;
    // Braced initializers are evaluated from left to right, so Tabvane finishes before Python
    // starts and the two do not compete for the processor. Both workbooks exist before the import
    // lines need them.
    lines.push_back({".xlsx export", timeExport(table.model, oursXlsx), "openpyxl write-only",
                     runPython(kOpenpyxlWrite, csv, xlsxRows, theirsXlsx), xlsxCells});
    lines.push_back({".xlsx import (Tabvane's file)", timeImport(oursXlsx, xlsxRows), "openpyxl read-only",
                     runPython(kOpenpyxlRead, csv, xlsxRows, oursXlsx), xlsxCells});
    lines.push_back({".xlsx import (openpyxl's file)", timeImport(theirsXlsx, xlsxRows), "openpyxl read-only",
                     runPython(kOpenpyxlRead, csv, xlsxRows, theirsXlsx), xlsxCells});

    // .xls: the first rows of the same table.
    table.model.resize(static_cast<int32_t>(xlsRows + 1), kColumns + 1);
    lines.push_back({".xls export", bestOf(kXlsRepeats, [&] { return timeExport(table.model, oursXls); }), "xlwt",
                     runPython(kXlwtWrite, csv, xlsRows, theirsXls), xlsCells});
    lines.push_back({".xls import (Tabvane's file)", bestOf(kXlsRepeats, [&] { return timeImport(oursXls, xlsRows); }),
                     "xlrd", runPython(kXlrdRead, csv, xlsRows, oursXls), xlsCells});
    lines.push_back({".xls import (xlwt's file)", bestOf(kXlsRepeats, [&] { return timeImport(theirsXls, xlsRows); }),
                     "xlrd", runPython(kXlrdRead, csv, xlsRows, theirsXls), xlsCells});

    const bool complete = report(lines);
    std::printf("\nfiles: tabvane.xlsx %.1f MB, openpyxl.xlsx %.1f MB, tabvane.xls %.1f MB, xlwt.xls %.1f MB\n",
                megabytes(oursXlsx), megabytes(theirsXlsx), megabytes(oursXls), megabytes(theirsXls));
    // A differing cell count means the two times cover different work. It is only noted and leaves
    // the exit status alone.
    for (const Line& line : lines)
        if (line.theirs && line.theirs->cells != line.cells)
            std::printf("note: %s handled %lld cells, not %lld\n", line.theirName.c_str(),
                        static_cast<long long>(line.theirs->cells), static_cast<long long>(line.cells));
    return complete ? 0 : 1;
}
