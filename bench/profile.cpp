// Column profile benchmark: the profile of a 5,000,000-row column of numbers and of one of texts
// (counts, distinct values, min, max, mean, median, deviation, histogram, top ten), beside the
// same figures from polars (describe, median, std, n_unique, value_counts) in its npm package under
// Node, in the same run. Only the figures are timed: both sides read the CSV first, untimed.
//
// TABVANE_BENCH_ROWS changes the row count; the CSV is made in TABVANE_BENCH_DIR (or the system's
// temporary folder) and removed at the end. polars is installed into the build folder (bench-node)
// when it is missing; when it cannot be installed or run the peer is skipped with a line that says so.
#include "BenchCommon.h"
#include "BenchCsv.h"
#include "BenchRandom.h"
#include "files/delimited/DelimitedReader.h"
#include "model/Table.h"
#include "operations/ColumnProfile.h"
#include "platform/Utf.h"

#include <cstdio>
#include <fstream>
#include <optional>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

constexpr int64_t kDefaultRows = 5'000'000;
constexpr int kRuns = 3;
constexpr uint64_t kDistinctAmounts = 1'000'000;  // hundredths: many distinct numbers
constexpr uint64_t kDistinctNames = 100'000;
constexpr int32_t kAmountColumn = 1, kNameColumn = 2;
constexpr double kTargetSeconds = 1.0;

// Reads the CSV, then prints the seconds of the figures of each column, best of kRuns.
const char* const kPolarsScript = R"(
const pl = require(process.argv[3] + '/node_modules/nodejs-polars');
const df = pl.readCSV(process.argv[2]);
const best = (work) => {
  let least = Infinity;
  for (let i = 0; i < Number(process.argv[4]); ++i) {
    const start = process.hrtime.bigint();
    work();
    least = Math.min(least, Number(process.hrtime.bigint() - start) / 1e9);
  }
  return least;
};
const numbers = best(() => {
  const s = df.getColumn('amount');
  s.describe(); s.median(); df.select(pl.col('amount').std()); s.nUnique(); s.valueCounts(true).head(10);
});
const texts = best(() => {
  const s = df.getColumn('name');
  s.nUnique(); s.valueCounts(true).head(10);
});
console.log(numbers + ' ' + texts);
)";

fs::path buildDir() { return fs::read_symlink("/proc/self/exe").parent_path().parent_path(); }
fs::path nodeDir() { return buildDir() / "bench-node"; }

bool polarsThere() {
    for (const char* name : {"nodejs-polars", "nodejs-polars-linux-x64-gnu"})
        if (!fs::exists(nodeDir() / "node_modules" / name / "package.json")) return false;
    return true;
}

bool ensurePolars() {
    if (polarsThere()) return true;
    std::error_code error;
    fs::create_directories(nodeDir(), error);
    std::printf("peers: installing nodejs-polars into %s ...\n", nodeDir().c_str());
    std::fflush(stdout);
    shell("timeout 600 npm install --no-audit --no-fund --prefix " + quoted(nodeDir()) +
          " nodejs-polars nodejs-polars-linux-x64-gnu >/dev/null 2>&1");
    return polarsThere();
}

struct PeerTimes {
    double numbers = 0, texts = 0;
};

std::optional<PeerTimes> runPolars(const fs::path& csv, const fs::path& dir) {
    const fs::path script = dir / "profile_polars.js";
    std::ofstream(script) << kPolarsScript;
    const fs::path output = dir / "profile_polars.out";
    const bool ran = shell("node " + quoted(script) + " " + quoted(csv) + " " + quoted(nodeDir()) + " " +
                           std::to_string(kRuns) + " >" + quoted(output) + " 2>/dev/null");
    PeerTimes times;
    std::ifstream in(output);
    if (!ran || !(in >> times.numbers >> times.texts)) return std::nullopt;
    return times;
}

double bestProfile(const Table& model, int32_t column) {
    double best = 1e30;
    for (int run = 0; run < kRuns; ++run) best = std::min(best, timeIt([&] { profileColumn(model, column); }));
    return best;
}

void printRow(const char* what, double ours, const std::optional<double>& polars) {
    std::printf("  %-28s tabvane %.3f s", what, ours);
    if (polars) std::printf("   polars %.3f s   ratio %.2f", *polars, ours / *polars);
    std::printf("   %s\n", ours <= kTargetSeconds ? "(under 1 s)" : "(MISSED: over 1 s)");
}

}  // namespace

int main() {
    const int64_t rows = envInteger("TABVANE_BENCH_ROWS", kDefaultRows);
    const fs::path dir = benchFolder() / ("tabvane_profile_" + std::to_string(::getpid()));
    std::error_code error;
    fs::create_directories(dir, error);
    const fs::path csv = dir / "profile.csv";
    Random random(0x9f11e);
    if (!writeCsvInBlocks(csv, "amount,name\n", rows, [&](std::string& out, int64_t) {
            appendHundredths(out, int64_t(random.below(kDistinctAmounts)));
            out += ",n";
            appendInteger(out, int64_t(random.below(kDistinctNames)));
            out.push_back('\n');
        })) {
        std::printf("profile: cannot write %s\n", csv.c_str());
        return 1;
    }

    Table model;
    if (!readDelimited(model, utf8ToUtf16(csv.string()), u',')) {
        std::printf("profile: cannot read %s\n", csv.c_str());
        return 1;
    }
    const double numbers = bestProfile(model, kAmountColumn);
    const double texts = bestProfile(model, kNameColumn);

    std::optional<PeerTimes> polars;
    if (ensurePolars()) polars = runPolars(csv, dir);
    fs::remove_all(dir, error);

    std::printf("column profile, %lld rows (best of %d; ratio = tabvane / polars, below 1 is faster)\n",
                static_cast<long long>(rows), kRuns);
    printRow("numbers (amount)", numbers, polars ? std::optional<double>(polars->numbers) : std::nullopt);
    printRow("texts (name)", texts, polars ? std::optional<double>(polars->texts) : std::nullopt);
    if (!polars) std::printf("  polars skipped: nodejs-polars could not be installed or run\n");
    return 0;
}
