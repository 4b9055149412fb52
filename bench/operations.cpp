// Table-operation benchmark: sort by a numeric and by a text column and by two keys (city, then
// value descending), save the rows a filter leaves shown (every city but one), delete duplicates on one
// column and replace all of a short text, on TABVANE_BENCH_ROWS rows (default 5,000,000), each next
// to the same operation in pandas on the same data in the same run.
//
// The table has four columns: a unique integer id, a decimal value, a customer name (about half of
// the rows repeat a name) and a city from a short list. pandas reads the same table from a CSV file
// that this program writes (into TABVANE_BENCH_DIR, default /tmp/tabvane-bench), and times only the
// operations themselves, inside Python. Ours are timed as the program runs them: the command is
// built from the selection and executed (undo is shown for information).
//
// Target: ahead of pandas in each operation. A missed target is reported, not treated as an error:
// the exit status is non-zero only when something could not run.

#include "BenchRandom.h"
#include "commands/CommandHistory.h"
#include "files/delimited/DelimitedWriter.h"
#include "model/Table.h"
#include "operations/DeleteDuplicates.h"
#include "operations/SortRows.h"
#include "operations/FindReplace.h"
#include "operations/TablePart.h"
#include "platform/Utf.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int64_t kDefaultRows = 5'000'000;
constexpr int kRepeats = 2;  // the best of two runs, for ours and for pandas alike

// Columns of the table (row 1 is the header).
constexpr int32_t kId = 1, kValue = 2, kName = 3, kCity = 4;

const char* const kCities[] = {"Amsterdam", "Antwerp",  "Berlin",    "Bordeaux", "Cardiff",  "Chennai",
                               "Dublin",    "Durban",   "Edinburgh", "Frankfurt", "Glasgow", "Hanover",
                               "Istanbul",  "Jakarta",  "Kampala",   "Lisbon",   "Madrid",   "Milan",
                               "Nantes",    "Oslo",     "Paris",     "Quebec",   "Rome",     "Santiago",
                               "Tehran",    "Utrecht",  "Vienna",    "Warsaw",   "Xian",     "Zagreb"};
constexpr size_t kCityCount = sizeof(kCities) / sizeof(kCities[0]);
// The city whose rows a filter hides for the save of the shown rows.
const char* const kHiddenCity = kCities[0];

int64_t envRows() {
    const char* text = std::getenv("TABVANE_BENCH_ROWS");
    if (!text || !*text) return kDefaultRows;
    const long long rows = std::atoll(text);
    if (rows <= 0) {
        std::fprintf(stderr, "ignoring TABVANE_BENCH_ROWS=%s (not a positive number)\n", text);
        return kDefaultRows;
    }
    return rows;
}

double secondsOf(const std::function<void()>& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void fillTable(Table& model, int64_t rows) {
    model.resize(int32_t(rows + 2), 5);
    model.setText(1, kId, u"id");
    model.setText(1, kValue, u"value");
    model.setText(1, kName, u"name");
    model.setText(1, kCity, u"city");
    // Ids 1…rows in a shuffled order.
    std::vector<int32_t> ids(static_cast<size_t>(rows));
    for (int64_t i = 0; i < rows; ++i) ids[size_t(i)] = int32_t(i + 1);
    Random random(42);
    for (int64_t i = rows - 1; i > 0; --i) std::swap(ids[size_t(i)], ids[random.below(uint64_t(i + 1))]);
    char name[32];
    for (int64_t i = 0; i < rows; ++i) {
        const int32_t r = int32_t(i + 2);
        model.setInteger(r, kId, ids[size_t(i)]);
        model.setNumber(r, kValue, double(random.below(10'000'000)) / 100.0);
        std::snprintf(name, sizeof name, "customer%07llu", (unsigned long long)random.below(uint64_t(rows / 2 + 1)));
        model.setAsciiText(r, kName, name);
        model.setAsciiText(r, kCity, kCities[random.below(kCityCount)]);
    }
}

// ------------------------------------------------------------------------------------------------
// pandas, through Debian's own interpreter (the one first on PATH may be another Python without it)

const char* const kDebianPython = "/usr/bin/python3";

const char* const kPandasScript = R"(
import sys, time
import pandas
frame = pandas.read_csv(sys.argv[1])
repeats = int(sys.argv[2])
def best(work):
    seconds = None
    for _ in range(repeats):
        start = time.perf_counter()
        result = work()
        spent = time.perf_counter() - start
        seconds = spent if seconds is None else min(seconds, spent)
    return seconds, result
sort_value, _ = best(lambda: frame.sort_values("value", kind="stable"))
sort_name, _ = best(lambda: frame.sort_values("name", kind="stable"))
sort_keys, _ = best(lambda: frame.sort_values(["city", "value"], ascending=[True, False], kind="stable"))
dedupe, kept = best(lambda: frame.drop_duplicates(subset=["name"]))
replace, replaced = best(lambda: frame["city"].str.replace("an", "AN", regex=False))
save_shown, _ = best(lambda: frame[frame["city"] != sys.argv[3]].to_csv(sys.argv[1] + ".shown.csv", index=False))
print(sort_value, sort_name, sort_keys, dedupe, replace, save_shown, len(frame) - len(kept), int((replaced != frame["city"]).sum()),
      pandas.__version__)
)";

struct PandasTimes {
    double sortValue = 0, sortName = 0, sortKeys = 0, dedupe = 0, replace = 0, saveShown = 0;
    int64_t deleted = 0, replaced = 0;
    std::string version;
};

std::optional<PandasTimes> runPandas(const fs::path& csv) {
    const fs::path script = csv.parent_path() / "operations_pandas.py";
    if (FILE* out = std::fopen(script.c_str(), "w")) {
        std::fputs(kPandasScript, out);
        std::fclose(out);
    } else {
        return std::nullopt;
    }
    const std::string command = std::string(kDebianPython) + " '" + script.string() + "' '" + csv.string() + "' " +
                                std::to_string(kRepeats) + " '" + kHiddenCity + "'";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return std::nullopt;
    std::string text;
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe)) text += buffer;
    if (pclose(pipe) != 0) return std::nullopt;
    PandasTimes times;
    std::istringstream fields(text);
    if (!(fields >> times.sortValue >> times.sortName >> times.sortKeys >> times.dedupe >> times.replace >> times.saveShown >> times.deleted >>
          times.replaced >> times.version))
        return std::nullopt;
    return times;
}

// ------------------------------------------------------------------------------------------------
// Ours

struct OurTime {
    double seconds = 1e300;  // best run: command built and executed
    double undo = 0;
    int64_t figure = 0;      // rows sorted, rows deleted or cells replaced
};

// Runs the operation kRepeats times, undoing it after each run so that every run starts alike.
OurTime timeOurs(const std::function<std::unique_ptr<Command>(int64_t&)>& build) {
    OurTime best;
    for (int i = 0; i < kRepeats; ++i) {
        CommandHistory manager;
        int64_t figure = 0;
        const double seconds = secondsOf([&] { manager.execute(build(figure)); });
        best.undo = secondsOf([&] { manager.undo(); });
        if (seconds < best.seconds) best.seconds = seconds;
        best.figure = figure;
    }
    return best;
}

std::unique_ptr<Command> sortBy(Table& model, int32_t column, int64_t& sorted) {
    const Selection selection{1, column, 1, column, model.rowCount() - 1, column};
    auto command = sortSelection(model, selection, true, true);
    sorted = int64_t(command->order().size());
    return command;
}

// The file's first row holds the column names, as pandas reads them.
std::unique_ptr<Command> sortByCityThenValue(Table& model, int64_t& sorted) {
    const Selection selection{1, kCity, 1, kCity, model.rowCount() - 1, kCity};
    auto command = sortSelectionByKeys(model, selection, {{kCity, true}, {kValue, false}}, true, SortHeader::Present);
    sorted = int64_t(command->order().size());
    return command;
}

std::unique_ptr<Command> dedupeNames(Table& model, int64_t& deleted) {
    DuplicateChoice choice;
    choice.header = true;
    choice.matchCase = true;
    choice.keyColumns = {kName};
    auto command = deleteDuplicates(model, Selection{0, 0, 0, 0, 0, 0}, choice);
    deleted = command->deleted();
    return command;
}

void printRow(const char* name, double ours, double undo, double pandas, const std::string& figures) {
    const double ratio = pandas / ours;
    std::printf("%-26s ours %8.3f s (undo %6.3f s)   pandas %8.3f s   pandas/ours %6.2fx  %s   %s\n", name, ours,
                undo, pandas, ratio, ratio > 1 ? "AHEAD" : "BEHIND", figures.c_str());
}

}  // namespace

int main() {
    const int64_t rows = envRows();
    const char* dirText = std::getenv("TABVANE_BENCH_DIR");
    const fs::path dir = dirText && *dirText ? fs::path(dirText) : fs::path("/tmp/tabvane-bench");
    std::error_code error;
    fs::create_directories(dir, error);
    const fs::path csv = dir / ("operations-" + std::to_string(rows) + ".csv");

    std::printf("table operations on %lld rows x 4 columns\n", (long long)rows);
    Table model;
    const double fillSeconds = secondsOf([&] { fillTable(model, rows); });
    std::printf("table made in %.3f s\n", fillSeconds);
    if (!writeDelimited(model, utf8ToUtf16(csv.string()), u',')) {
        std::fprintf(stderr, "cannot write %s\n", csv.c_str());
        return 2;
    }
    const std::optional<PandasTimes> pandas = runPandas(csv);
    if (!pandas) {
        std::fprintf(stderr, "pandas did not run (%s with pandas needed)\n", kDebianPython);
        return 2;
    }
    std::printf("pandas %s, best of %d runs each, on the same data\n\n", pandas->version.c_str(), kRepeats);

    const OurTime sortValue = timeOurs([&](int64_t& n) { return sortBy(model, kValue, n); });
    const OurTime sortName = timeOurs([&](int64_t& n) { return sortBy(model, kName, n); });
    const OurTime sortKeys = timeOurs([&](int64_t& n) { return sortByCityThenValue(model, n); });
    const OurTime dedupe = timeOurs([&](int64_t& n) { return dedupeNames(model, n); });
    FindOptions options;
    options.findText = u"an";
    options.replaceText = u"AN";
    options.matchCase = true;
    OurTime replace;
    for (int i = 0; i < kRepeats; ++i) {
        CommandHistory manager;
        FindOutcome outcome;
        const double seconds = secondsOf([&] { outcome = replaceAll(model, manager, Selection{}, options); });
        replace.undo = secondsOf([&] { manager.undo(); });
        replace.seconds = std::min(replace.seconds, seconds);
        replace.figure = outcome.count;
    }

    // Save the shown rows: the rows of one city hidden as a filter hides them, then the part copied
    // and written as 另存可见行 does.
    const std::u16string cityText = utf8ToUtf16(kHiddenCity);
    for (int32_t r = 2; r < model.rowCount(); ++r) model.setRowHidden(r, model.getText(r, kCity) == cityText);
    const std::u16string shownPath = utf8ToUtf16((dir / "operations-shown.csv").string());
    double saveShown = 1e300;
    for (int i = 0; i < kRepeats; ++i)
        saveShown = std::min(saveShown, secondsOf([&] {
                                 Table part;
                                 copyTablePart(model, partLayout(model, TablePart::VisibleRows, Selection{}), part);
                                 writeDelimited(part, shownPath, u',');
                             }));
    for (int32_t r = 2; r < model.rowCount(); ++r) model.setRowHidden(r, false);

    printRow("sort by a number column", sortValue.seconds, sortValue.undo, pandas->sortValue,
             std::to_string(sortValue.figure) + " rows");
    printRow("sort by a text column", sortName.seconds, sortName.undo, pandas->sortName,
             std::to_string(sortName.figure) + " rows");
    printRow("sort by city, value desc", sortKeys.seconds, sortKeys.undo, pandas->sortKeys,
             std::to_string(sortKeys.figure) + " rows");
    printRow("delete duplicates (name)", dedupe.seconds, dedupe.undo, pandas->dedupe,
             "deleted: ours " + std::to_string(dedupe.figure) + ", pandas " + std::to_string(pandas->deleted));
    printRow("replace all \"an\"", replace.seconds, replace.undo, pandas->replace,
             "cells: ours " + std::to_string(replace.figure) + " (whole table), pandas " +
                 std::to_string(pandas->replaced) + " (city column)");
    printRow("save the shown rows", saveShown, 0, pandas->saveShown, std::string("all but ") + kHiddenCity);
    const bool same = dedupe.figure == pandas->deleted && replace.figure == pandas->replaced;
    if (!same) std::printf("\nthe figures of ours and pandas differ: the comparison is not like for like\n");
    return same ? 0 : 1;
}
