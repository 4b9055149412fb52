// Compare benchmark: two CSV tables of TABVANE_BENCH_COMPARE_ROWS rows (default 1,000,000) that
// differ in 1% of their cells, compared by a key column and by row number, next to the time it
// takes to open both files in the same run.
//
// Target: each comparison in under twice the time of opening both. A missed target is reported,
// not treated as an error: the exit status is non-zero only when something could not run.
#include "BenchCommon.h"
#include "BenchCsv.h"
#include "BenchRandom.h"
#include "files/TableFiles.h"
#include "model/Table.h"
#include "operations/TableCompare.h"
#include "platform/Utf.h"

#include <cstdio>
#include <memory>

namespace {

namespace fs = std::filesystem;

constexpr int64_t kDefaultRows = 1'000'000;
constexpr int kRuns = 2;
constexpr int kDataColumns = 6;          // id, qty, price, name, city, code
// 1.2% of the five columns other than the id: 1% of all the cells.
constexpr uint64_t kChangedPerMille = 12;
constexpr double kTargetRatio = 2.0;
constexpr uint64_t kNames = 50'000;

const char* const kCities[] = {"Amsterdam", "Berlin", "Cardiff", "Dublin", "Lisbon", "Madrid", "Oslo", "Paris"};
constexpr uint64_t kCityCount = sizeof(kCities) / sizeof(kCities[0]);

// The same pseudo-random number for the same cell in both files.
uint64_t cellNoise(int64_t id, int col, uint64_t salt) { return Random(uint64_t(id) * 131 + uint64_t(col) + salt).next(); }

// One row; `changed` writes another value into some of the cells (the id stays: it is the key).
void appendRow(std::string& out, int64_t id, bool changed) {
    auto value = [&](int col) {
        const bool differs = changed && cellNoise(id, col, 7) % 1000 < kChangedPerMille;
        return cellNoise(id, col, differs ? 99 : 0);
    };
    appendInteger(out, id);
    out += ',';
    appendInteger(out, int64_t(value(2) % 1000));
    out += ',';
    appendHundredths(out, int64_t(value(3) % 10'000'000));
    out += ",name";
    appendInteger(out, int64_t(value(4) % kNames));
    out += ',';
    out += kCities[value(5) % kCityCount];
    out += ",C-";
    appendInteger(out, int64_t(value(6) % 1'000'000'000));
    out += '\n';
}

bool openBoth(Table& a, Table& b, const fs::path& pathA, const fs::path& pathB) {
    return openTableFile(a, utf8ToUtf16(pathA.string()), nullptr, nullptr) &&
           openTableFile(b, utf8ToUtf16(pathB.string()), nullptr, nullptr);
}

}  // namespace

int main() {
    const int64_t rows = envInteger("TABVANE_BENCH_COMPARE_ROWS", kDefaultRows);
    const fs::path folder = benchFolder();
    const fs::path pathA = folder / "tabvane-compare-a.csv", pathB = folder / "tabvane-compare-b.csv";
    RemovedAtEnd cleanup{{pathA, pathB}};
    const std::string header = "id,qty,price,name,city,code\n";
    if (!writeCsvInBlocks(pathA, header, rows, [](std::string& out, int64_t id) { appendRow(out, id, false); }) ||
        !writeCsvInBlocks(pathB, header, rows, [](std::string& out, int64_t id) { appendRow(out, id, true); })) {
        std::fprintf(stderr, "cannot write the tables in %s\n", folder.string().c_str());
        return 1;
    }

    double openSeconds = 1e30, byKeySeconds = 1e30, byNumberSeconds = 1e30;
    ComparisonSummary byKey, byNumber;
    for (int run = 0; run < kRuns; ++run) {
        auto a = std::make_unique<Table>(), b = std::make_unique<Table>();
        bool opened = false;
        openSeconds = std::min(openSeconds, timeIt([&] { opened = openBoth(*a, *b, pathA, pathB); }));
        if (!opened) {
            std::fprintf(stderr, "cannot open the tables\n");
            return 1;
        }
        byKeySeconds = std::min(byKeySeconds, timeIt([&] { byKey = compareTables(*a, *b, {1}).summary(); }));
        byNumberSeconds = std::min(byNumberSeconds, timeIt([&] { byNumber = compareTables(*a, *b, {}).summary(); }));
    }
    const int64_t cells = rows * kDataColumns;
    std::printf("compare: %lld rows x %d columns, %lld cells changed (%.2f%%)\n", (long long)rows, kDataColumns,
                (long long)byKey.cellsChanged, 100.0 * double(byKey.cellsChanged) / double(cells));
    std::printf("  open both files     %8.3f s\n", openSeconds);
    const struct {
        const char* name;
        double seconds;
        const ComparisonSummary& summary;
    } results[] = {{"by key column", byKeySeconds, byKey}, {"by row number", byNumberSeconds, byNumber}};
    for (const auto& result : results) {
        const double ratio = result.seconds / openSeconds;
        std::printf("  compare %-12s%8.3f s  %.3fx the open (target < %.1fx: %s), %lld rows changed\n", result.name,
                    result.seconds, ratio, kTargetRatio, ratio < kTargetRatio ? "met" : "MISSED",
                    (long long)result.summary.rowsChanged);
    }
    return byKey.cellsChanged == byNumber.cellsChanged && byKey.rowsAdded == 0 ? 0 : 1;
}
