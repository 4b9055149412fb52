// Whole-process benchmark: how long `tabvane-cli info` takes to open a big CSV and its own .tvd file,
// measured from process start to process end, next to other programs that load the same CSV into
// memory: pandas read_csv (Debian's python3-pandas), polars readCSV and DuckDB read_csv (their npm
// packages under Node), and `cat` of the file. It also times letting go of a big table: closing
// (the table's destructor and the process exit) and opening a small file over it. Then the
// operations a user runs on the table, as whole processes that read the CSV, operate and write a
// CSV: `tabvane-cli sort` by a decimal column beside polars sort and DuckDB ORDER BY, and
// `tabvane-cli dedupe` by a text column beside polars unique and DuckDB row_number(), each with its
// peak memory and its ratio to the faster peer. `bench_process --operations` runs only those and
// the find and replace figures below.
//
// The data (TABVANE_BENCH_ROWS rows, default 5,000,000, 8 columns, 100,000 distinct texts of which
// some are Chinese, about 250 MB) is made in the build folder (bench-data beside bin/) and kept
// there for the next run. The npm peers are installed into the build folder (bench-node) when they
// are missing; a peer that cannot be installed or run is skipped with a line that says so.
//
// TABVANE_BENCH_CLI names another build of tabvane-cli to measure instead of the one beside this
// program. Every figure is the median of TABVANE_BENCH_RUNS runs (default and at least 3); where a
// figure is compared with peers, their runs alternate with ours. The peers may use
// TABVANE_BENCH_PEER_THREADS threads (default 2, the cores of the machine the targets are set on;
// tabvane-cli takes at most two for an open either way). A missed target is reported, not treated
// as an error.
//
// Find, count and replace all run on a table of their own: one text column of TABVANE_BENCH_ROWS
// cells, each three words of the same vocabulary, against polars' str.contains and str.replaceAll
// on that column (read, operate, write: whole processes), with a literal and a regular expression.
//
// Hidden mode, used by the benchmark on itself: `--let-go BIG SMALL` opens BIG, then times clearing
// it with SMALL opened over it and reports when it is about to let go of a second copy at exit.

#include "BenchCsv.h"
#include "BenchRandom.h"
#include "files/delimited/DelimitedReader.h"
#include "model/Table.h"
#include "platform/Utf.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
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
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int64_t kDefaultRows = 5'000'000;
constexpr int kDistinctTexts = 100'000;
// Bumped whenever the generated data changes, so an old file is never taken for a new one.
constexpr int kDataVersion = 1;
// The open's targets, as fractions of the peers' times.
constexpr double kOpenAgainstPolars = 0.9, kOpenAgainstPolarsStretch = 0.67, kOpenAgainstDuck = 0.5;

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

int64_t envInteger(const char* name, int64_t fallback) {
    const char* text = std::getenv(name);
    if (!text || !*text) return fallback;
    int64_t value = 0;
    auto [end, error] = std::from_chars(text, text + std::strlen(text), value);
    return error == std::errc{} && *end == '\0' && value > 0 ? value : fallback;
}

fs::path selfPath() { return fs::read_symlink("/proc/self/exe"); }
// The build folder: bin/'s parent.
fs::path buildDir() { return selfPath().parent_path().parent_path(); }

// ------------------------------------------------------------------------------------------------
// Test data

void appendUtf8(std::string& out, char32_t c) {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
}

// kDistinctTexts different short texts: lowercase words, every twentieth one three Chinese
// characters. Each word's first characters are a one-to-one code of its index, so none repeats.
std::vector<std::string> makeVocabulary(Random& random) {
    std::vector<std::string> words;
    words.reserve(kDistinctTexts);
    for (uint32_t i = 0; i < kDistinctTexts; ++i) {
        std::string word;
        if (i % 20 == 0) {
            appendUtf8(word, 0x4E00 + i % 20000);
            appendUtf8(word, 0x4E00 + i / 20000 * 1000 + i * 31 % 1000);
            appendUtf8(word, 0x4E00 + static_cast<char32_t>(random.below(20000)));
        } else {
            uint32_t code = static_cast<uint32_t>(uint64_t(i) * 7919 % 11881376);  // 26^5, a bijection
            for (int k = 0; k < 5; ++k, code /= 26) word.push_back(static_cast<char>('a' + code % 26));
            for (uint64_t extra = random.below(3); extra > 0; --extra)
                word.push_back(static_cast<char>('a' + random.below(26)));
        }
        words.push_back(std::move(word));
    }
    return words;
}

const char* const kHeader = "id,quantity,price,amount,name,city,tag,score\n";

void appendRow(std::string& out, int64_t id, Random& random, const std::vector<std::string>& words) {
    auto word = [&]() -> const std::string& { return words[random.below(words.size())]; };
    appendInteger(out, id);
    out.push_back(',');
    appendInteger(out, static_cast<int64_t>(random.below(1000)));
    out.push_back(',');
    appendHundredths(out, static_cast<int64_t>(random.below(100'000)));
    out.push_back(',');
    appendHundredths(out, static_cast<int64_t>(random.below(10'000'000)) - 5'000'000);
    for (int k = 0; k < 3; ++k) {
        out.push_back(',');
        out += word();
    }
    out.push_back(',');
    appendInteger(out, static_cast<int64_t>(random.below(100)));
    out.push_back('\n');
}

bool generateCsv(const fs::path& path, int64_t rows) {
    Random random(0x5eed14);
    const std::vector<std::string> words = makeVocabulary(random);
    return writeCsvInBlocks(path, kHeader, rows,
                            [&](std::string& block, int64_t id) { appendRow(block, id, random, words); });
}

std::optional<fs::path> ensureCsv(const fs::path& dir, int64_t rows) {
    const fs::path csv = dir / ("big_v" + std::to_string(kDataVersion) + "_" + std::to_string(rows) + ".csv");
    if (fs::exists(csv)) return csv;
    std::error_code error;
    fs::create_directories(dir, error);
    std::printf("data: writing %lld rows to %s ...\n", static_cast<long long>(rows), csv.c_str());
    std::fflush(stdout);
    if (!generateCsv(csv, rows)) return std::nullopt;
    return csv;
}

// ------------------------------------------------------------------------------------------------
// Child processes

struct ProcessRun {
    bool ok = false;        // started and exited with status 0
    double seconds = 0;     // from start to exit
    int64_t peakBytes = 0;  // the child's resident high-water mark
    std::string output;     // its standard output
};

// Runs a program without a shell, its standard output collected (or thrown away) and its standard
// error thrown away, and measures it as a whole process.
// `seen`, when given, is shown the output so far each time more of it arrives.
ProcessRun runProcess(const std::vector<std::string>& args, bool keepOutput = true,
                      const std::function<void(const std::string&)>& seen = {}) {
    ProcessRun result;
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0) return result;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (keepOutput)
        posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    else
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    // The programs' own chatter (timings, warnings) would break up the table.
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[1]);
    std::vector<char*> argv;
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    const Clock::time_point start = Clock::now();
    const int spawned = posix_spawnp(&pid, args[0].c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeEnds[1]);
    if (spawned != 0) {
        ::close(pipeEnds[0]);
        return result;
    }
    char buffer[4096];
    ssize_t got;
    while ((got = ::read(pipeEnds[0], buffer, sizeof buffer)) > 0) {
        result.output.append(buffer, size_t(got));
        if (seen) seen(result.output);
    }
    ::close(pipeEnds[0]);
    int status = 0;
    struct rusage usage {};
    if (::wait4(pid, &status, 0, &usage) != pid) return result;
    result.seconds = secondsSince(start);
    result.peakBytes = static_cast<int64_t>(usage.ru_maxrss) * 1024;
    result.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return result;
}

struct Figure {
    double seconds = 0;
    int64_t peakBytes = 0;
};

int runCount() { return static_cast<int>(std::max<int64_t>(3, envInteger("TABVANE_BENCH_RUNS", 3))); }

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// The median time and the largest peak of the runs; nothing when any run fails.
std::optional<Figure> measure(const std::vector<std::string>& args) {
    std::vector<double> times;
    Figure figure;
    for (int i = 0; i < runCount(); ++i) {
        ProcessRun run = runProcess(args, false);
        if (!run.ok) return std::nullopt;
        times.push_back(run.seconds);
        figure.peakBytes = std::max(figure.peakBytes, run.peakBytes);
    }
    figure.seconds = median(times);
    return figure;
}

// Runs every command once per round, the rounds one after another, so that a slow moment of a shared
// machine falls on all of them alike; the median time and largest peak of each (nothing for a command
// that failed).
std::vector<std::optional<Figure>> measureAlternated(const std::vector<std::vector<std::string>>& commands) {
    std::vector<std::vector<double>> times(commands.size());
    std::vector<std::optional<Figure>> figures(commands.size());
    std::vector<bool> failed(commands.size(), false);
    for (int i = 0; i < runCount(); ++i)
        for (size_t c = 0; c < commands.size(); ++c) {
            if (failed[c] || commands[c].empty()) continue;
            ProcessRun run = runProcess(commands[c], false);
            if (!run.ok) {
                failed[c] = true;
                continue;
            }
            times[c].push_back(run.seconds);
            if (!figures[c]) figures[c] = Figure{};
            figures[c]->peakBytes = std::max(figures[c]->peakBytes, run.peakBytes);
        }
    for (size_t c = 0; c < commands.size(); ++c) {
        if (failed[c] || !figures[c]) figures[c].reset();
        else figures[c]->seconds = median(times[c]);
    }
    return figures;
}

// ------------------------------------------------------------------------------------------------
// The peers

constexpr int64_t kDefaultPeerThreads = 2;

// The peers' thread limit, handed to them through their environment: polars reads
// POLARS_MAX_THREADS, the DuckDB script TABVANE_BENCH_PEER_THREADS.
int64_t peerThreads() { return envInteger("TABVANE_BENCH_PEER_THREADS", kDefaultPeerThreads); }
void limitPeerThreads() {
    const std::string threads = std::to_string(peerThreads());
    ::setenv("POLARS_MAX_THREADS", threads.c_str(), 1);
    ::setenv("TABVANE_BENCH_PEER_THREADS", threads.c_str(), 1);
}

const char* const kPython = "/usr/bin/python3";  // Debian's own, with Debian's python3-pandas

const char* const kPolarsScript = R"(
const pl = require('nodejs-polars');
const frame = pl.readCSV(process.argv[2]);
if (frame.height < 0) process.exit(1);
)";

// Every DuckDB script: an in-memory database on the peers' threads, `connection` open, then the
// script's own statements, then the closing that turns a failure into a failed process.
const std::string kDuckOpening = R"js(
const duck = require('@duckdb/node-api');
(async () => {
  const instance = await duck.DuckDBInstance.create(':memory:', {threads: process.env.TABVANE_BENCH_PEER_THREADS});
  const connection = await instance.connect();
)js";
const std::string kDuckClosing = R"js(
})().catch((error) => { console.error(error); process.exit(1); });
)js";
std::string duckScript(const char* statements) { return kDuckOpening + statements + kDuckClosing; }

// The path goes in as a query parameter: it never becomes part of the SQL text.
const std::string kDuckScript = duckScript(R"js(
  await connection.run('CREATE TABLE t AS SELECT * FROM read_csv($1)', [process.argv[2]]);
)js");

fs::path nodeDir() { return buildDir() / "bench-node"; }

bool nodeModuleThere(const std::string& name) { return fs::exists(nodeDir() / "node_modules" / name / "package.json"); }

// Installs an npm peer and its Linux x64 binary package into the build folder when either is
// missing (npm leaves optional binary packages out in some setups); true when both are there.
bool ensureNodeModules(const std::vector<std::string>& names) {
    if (std::all_of(names.begin(), names.end(), nodeModuleThere)) return true;
    std::error_code error;
    fs::create_directories(nodeDir(), error);
    std::vector<std::string> args = {"timeout", "600", "npm", "install", "--no-audit", "--no-fund", "--prefix",
                                     nodeDir().string()};
    args.insert(args.end(), names.begin(), names.end());
    std::printf("peers: installing %s into %s ...\n", names.front().c_str(), nodeDir().c_str());
    std::fflush(stdout);
    runProcess(args, false);
    return std::all_of(names.begin(), names.end(), nodeModuleThere);
}

fs::path writeScript(const std::string& name, std::string_view text) {
    const fs::path path = nodeDir() / name;
    std::ofstream(path) << text;
    return path;
}

// ------------------------------------------------------------------------------------------------
// Letting go of a big table (the hidden child mode and its caller)

// Opens BIG, then prints the seconds taken by clearing it and opening SMALL over it; then opens BIG
// again, prints "exiting" and returns, so that the caller times the destructor and the process exit.
int letGoMain(const fs::path& big, const fs::path& small) {
    {
        Table model;
        if (!readDelimited(model, utf8ToUtf16(big.string()), u',')) return 2;
        const Clock::time_point start = Clock::now();
        model.clear();
        if (!readDelimited(model, utf8ToUtf16(small.string()), u',')) return 2;
        std::printf("%.6f\n", secondsSince(start));
    }
    static Table model;  // as the program keeps its table: until the process ends
    if (!readDelimited(model, utf8ToUtf16(big.string()), u',')) return 2;
    std::printf("exiting\n");
    std::fflush(stdout);
    return 0;
}

struct LetGo {
    double openOver = 0;  // clear + open a small file
    double exit = 0;      // from "exiting" to the process's end
};

std::optional<LetGo> measureLetGo(const fs::path& big, const fs::path& small) {
    std::vector<double> over, exits;
    for (int i = 0; i < runCount(); ++i) {
        Clock::time_point exiting{};
        auto seen = [&](const std::string& output) {
            if (exiting == Clock::time_point{} && output.find("exiting") != std::string::npos) exiting = Clock::now();
        };
        ProcessRun run = runProcess({selfPath().string(), "--let-go", big.string(), small.string()}, true, seen);
        if (!run.ok || exiting == Clock::time_point{}) return std::nullopt;
        exits.push_back(secondsSince(exiting));  // runProcess has just seen the process end
        over.push_back(std::strtod(run.output.c_str(), nullptr));
    }
    return LetGo{median(over), median(exits)};
}

// ------------------------------------------------------------------------------------------------
// Report

std::string describe(const std::optional<Figure>& figure) {
    if (!figure) return "did not run";
    char line[96];
    std::snprintf(line, sizeof line, "%7.2f s  peak %6.0f MB", figure->seconds, double(figure->peakBytes) / 1e6);
    return line;
}

void printRow(const char* name, const std::optional<Figure>& figure, const std::optional<Figure>& ours = {}) {
    std::printf("  %-42s %s", name, describe(figure).c_str());
    if (figure && ours && figure->seconds > 0)
        std::printf("   tabvane/this %.2f", ours->seconds / figure->seconds);
    std::printf("\n");
    std::fflush(stdout);
}

void printTarget(const char* name, bool met) { std::printf("  target %-58s %s\n", name, met ? "met" : "MISSED"); }

// "tabvane/peer 0.84 (target at most 0.90: met)".
void printRatio(const char* peer, const std::optional<Figure>& ours, const std::optional<Figure>& theirs,
                double target) {
    if (!ours || !theirs || theirs->seconds <= 0) return;
    const double ratio = ours->seconds / theirs->seconds;
    std::printf("  tabvane / %-31s %7.2f   (target at most %.2f: %s)\n", peer, ratio, target,
                ratio <= target ? "met" : "MISSED");
}

// The 10 bytes per cell plus the texts' bytes of the table the CLI reports, as "rows cols textBytes".
std::optional<double> memoryFloor(const fs::path& tabvaneCli, const fs::path& file) {
    ProcessRun run = runProcess({tabvaneCli.string(), "info", file.string()});
    long long rows = 0, cols = 0, textBytes = 0;
    if (!run.ok || std::sscanf(run.output.c_str(), "{\"rows\":%lld,\"cols\":%lld,\"textBytes\":%lld", &rows, &cols,
                               &textBytes) != 3)
        return std::nullopt;
    return 10.0 * double(rows) * double(cols) + double(textBytes);
}

// ------------------------------------------------------------------------------------------------
// Operations: read the CSV, sort or delete duplicates, write a CSV

// The column letters the CLI takes, and the header names the peers know them by.
const char* const kSortColumn = "C";  // price: a decimal with two places
const char* const kSortColumnName = "price";
const char* const kDedupeColumn = "E";  // name: 100,000 distinct texts
const char* const kDedupeColumnName = "name";

const char* const kPolarsSortScript = R"js(
const pl = require('nodejs-polars');
pl.readCSV(process.argv[2]).sort({ by: process.argv[4], maintainOrder: true }).writeCSV(process.argv[3]);
)js";

const char* const kPolarsDedupeScript = R"js(
const pl = require('nodejs-polars');
pl.readCSV(process.argv[2])
  .unique({ subset: [process.argv[4]], keep: 'first', maintainOrder: true })
  .writeCSV(process.argv[3]);
)js";

// The column name comes from this benchmark. COPY takes no query parameters, so the CSV is read
// into a table first (its path a parameter) and the output path is quoted. The dedupe keeps the
// first row of each key by the order the rows were read in, and writes them in that order.
const std::string kDuckSortScript = duckScript(R"js(
  const column = '"' + process.argv[4] + '"';
  await connection.run('CREATE TABLE t AS SELECT * FROM read_csv($1)', [process.argv[2]]);
  await connection.run("COPY (SELECT * FROM t ORDER BY " + column + ") TO '" +
                       process.argv[3].replace(/'/g, "''") + "' (HEADER)");
)js");

const std::string kDuckDedupeScript = duckScript(R"js(
  const column = '"' + process.argv[4] + '"';
  await connection.run('CREATE TABLE t AS SELECT *, row_number() OVER () AS read_order FROM read_csv($1)',
                       [process.argv[2]]);
  await connection.run("COPY (SELECT * EXCLUDE (read_order) FROM t QUALIFY row_number() OVER (PARTITION BY " +
                       column + " ORDER BY read_order) = 1 ORDER BY read_order) TO '" +
                       process.argv[3].replace(/'/g, "''") + "' (HEADER)");
)js");

// One operation as the CLI runs it and as each peer script does, on the same input.
struct OperationBench {
    const char* title;                 // for the target line
    std::vector<std::string> cliArgs;  // the verb and its options; IN and OUT go after the verb
    const char* polarsScript;
    const std::string& duckScript;
    const char* columnName;
    const char* scriptName;  // the scripts' file names: polars_<name>.js, duckdb_<name>.js
};

// The three contenders of one operation, run in turn within each round (so that a quiet or a busy
// moment of the machine falls on all three), each figure the median of its rounds.
struct OperationFigures {
    std::optional<Figure> ours, polars, duck;
};

OperationFigures measureOperation(const fs::path& cli, const fs::path& csv, const OperationBench& bench,
                                  bool havePolars, bool haveDuck) {
    const fs::path out = fs::path(csv).replace_filename(std::string("out_") + bench.scriptName + ".csv");
    std::vector<std::string> ours = {cli.string(), bench.cliArgs.front(), csv.string(), out.string()};
    ours.insert(ours.end(), bench.cliArgs.begin() + 1, bench.cliArgs.end());
    // A peer that is not there gets no command, which measureAlternated passes over.
    auto peer = [&](bool there, const char* prefix, std::string_view script) {
        if (!there) return std::vector<std::string>{};
        return std::vector<std::string>{"node", writeScript(prefix + std::string(bench.scriptName) + ".js", script).string(),
                                        csv.string(), out.string(), bench.columnName};
    };
    const std::vector<std::optional<Figure>> figures = measureAlternated(
        {ours, peer(havePolars, "polars_", bench.polarsScript), peer(haveDuck, "duckdb_", bench.duckScript)});
    std::error_code ignored;
    fs::remove(out, ignored);
    return {figures[0], figures[1], figures[2]};
}

// Prints the three rows and the target line of one operation: at most 0.9 of the faster peer.
void reportOperation(const OperationBench& bench, const OperationFigures& f) {
    constexpr double kTargetRatio = 0.9;
    const std::string cliLine = "tabvane-cli " + bench.cliArgs.front() + " " +
                                [&] {
                                    std::string rest;
                                    for (size_t i = 1; i < bench.cliArgs.size(); ++i)
                                        rest += (i > 1 ? " " : "") + bench.cliArgs[i];
                                    return rest;
                                }();
    printRow(cliLine.c_str(), f.ours);
    const std::string polarsLine = std::string("polars ") + bench.title + " (Node)";
    const std::string duckLine = std::string("DuckDB ") + bench.title + " (Node)";
    if (f.polars) printRow(polarsLine.c_str(), f.polars, f.ours);
    else std::printf("  %-42s skipped: nodejs-polars could not be installed or run\n", polarsLine.c_str());
    if (f.duck) printRow(duckLine.c_str(), f.duck, f.ours);
    else std::printf("  %-42s skipped: @duckdb/node-api could not be installed or run\n", duckLine.c_str());
    std::optional<Figure> fastest;
    for (const std::optional<Figure>& peer : {f.polars, f.duck})
        if (peer && (!fastest || peer->seconds < fastest->seconds)) fastest = peer;
    if (!f.ours || !fastest) return;
    const double ratio = f.ours->seconds / fastest->seconds;
    char name[96];
    std::snprintf(name, sizeof name, "%s: at most %.1f of the faster peer (now %.2f)", bench.title, kTargetRatio, ratio);
    std::printf("  target %-58s %s\n", name, ratio <= kTargetRatio ? "met" : "MISSED");
    std::fflush(stdout);
}

// Sort by the decimal column and delete duplicates by the text column, whole processes.
void benchOperations(const fs::path& cli, const fs::path& csv, bool havePolars, bool haveDuck) {
    const OperationBench benches[] = {
        {"sort", {"sort", "--column", kSortColumn}, kPolarsSortScript, kDuckSortScript, kSortColumnName, "sort"},
        {"dedupe", {"dedupe", "--columns", kDedupeColumn, "--header"}, kPolarsDedupeScript, kDuckDedupeScript,
         kDedupeColumnName, "dedupe"},
    };
    std::printf("operations: read the CSV, operate, write a CSV; the three take turns in each round\n");
    for (const OperationBench& bench : benches) reportOperation(bench, measureOperation(cli, csv, bench, havePolars, haveDuck));
}

// Find, count and replace all over one text column

// Each cell three words of the open's vocabulary, so that nearly every cell is a text of its own and
// the search goes through the characters of every cell, as polars' does.
constexpr int kWordsPerCell = 3;
// About 2 % of the cells hold the literal; about 7 % match the expression (a class, then a class
// repeated twice).
const char* const kFindLiteral = "zq";
const char* const kFindRegex = "[xyz][aeiou]{2}";
const char* const kReplacement = "#";
// Count and replace all against polars, as fractions of its time.
constexpr double kFindAgainstPolars = 0.9;

bool generateFindCsv(const fs::path& path, int64_t rows) {
    Random random(0xf1fd);
    const std::vector<std::string> words = makeVocabulary(random);
    return writeCsvInBlocks(path, "note\n", rows, [&](std::string& block, int64_t) {
        for (int k = 0; k < kWordsPerCell; ++k) {
            if (k) block.push_back(' ');
            block += words[random.below(words.size())];
        }
        block.push_back('\n');
    });
}

std::optional<fs::path> ensureFindCsv(const fs::path& dir, int64_t rows) {
    const fs::path csv = dir / ("notes_v" + std::to_string(kDataVersion) + "_" + std::to_string(rows) + ".csv");
    if (fs::exists(csv)) return csv;
    std::printf("data: writing %lld notes to %s ...\n", static_cast<long long>(rows), csv.c_str());
    std::fflush(stdout);
    if (!generateFindCsv(csv, rows)) return std::nullopt;
    return csv;
}

// argv: path, pattern, "literal" or "regex"; prints the number of matching cells.
const char* const kPolarsCountScript = R"(
const pl = require('nodejs-polars');
const [path, pattern, mode] = process.argv.slice(2);
const frame = pl.readCSV(path);
console.log(frame.filter(pl.col('note').str.contains(pattern, mode === 'literal')).height);
)";

// argv: path, pattern, "literal" or "regex", replacement, output path.
const char* const kPolarsReplaceScript = R"(
const pl = require('nodejs-polars');
const [path, pattern, mode, value, out] = process.argv.slice(2);
pl.readCSV(path).withColumns(pl.col('note').str.replaceAll(pattern, value, mode === 'literal')).writeCSV(out);
)";

// The matches that one program counts, or -1.
long long countedMatches(const std::vector<std::string>& command) {
    const ProcessRun run = runProcess(command);
    if (!run.ok) return -1;
    const size_t digits = run.output.find_first_of("0123456789");
    return digits == std::string::npos ? -1 : std::atoll(run.output.c_str() + digits);
}

void benchFindReplace(const fs::path& dataDir, const fs::path& cli, int64_t rows) {
    const std::optional<fs::path> csv = ensureFindCsv(dataDir, rows);
    if (!csv) {
        std::printf("find: cannot write the data in %s\n", dataDir.c_str());
        return;
    }
    const bool polarsThere = ensureNodeModules({"nodejs-polars", "nodejs-polars-linux-x64-gnu"});
    const fs::path countScript = writeScript("polars_count.js", kPolarsCountScript);
    const fs::path replaceScript = writeScript("polars_replace.js", kPolarsReplaceScript);
    const fs::path ourOut = dataDir / "replaced_tabvane.csv", theirOut = dataDir / "replaced_polars.csv";
    std::printf("find: %s, %lld cells of %d words in one text column, %.0f MB; case matched (as polars)\n",
                csv->filename().c_str(), static_cast<long long>(rows), kWordsPerCell,
                double(fs::file_size(*csv)) / 1e6);
    runProcess({"cat", csv->string()}, false);
    struct Pattern {
        const char* label;
        const char* text;
        const char* mode;  // tabvane-cli's --mode
        const char* polarsMode;
    };
    for (const Pattern& pattern : {Pattern{"literal", kFindLiteral, "normal", "literal"},
                                   Pattern{"regex", kFindRegex, "regex", "regex"}}) {
        const std::vector<std::string> ourCount = {cli.string(), "count", csv->string(), "--find", pattern.text,
                                                   "--mode", pattern.mode, "--match-case"};
        const std::vector<std::string> theirCount =
            polarsThere ? std::vector<std::string>{"node", countScript.string(), csv->string(), pattern.text,
                                                   pattern.polarsMode}
                        : std::vector<std::string>{};
        const long long ours = countedMatches(ourCount);
        const long long theirs = polarsThere ? countedMatches(theirCount) : -1;
        std::printf("  %s \"%s\": tabvane counts %lld cells (%.1f %%), polars %lld%s\n", pattern.label, pattern.text,
                    ours, 100.0 * double(ours) / double(rows), theirs,
                    theirs >= 0 && theirs != ours ? "  (they differ)" : "");
        const std::vector<std::string> ourReplace = {cli.string(), "replace", csv->string(), ourOut.string(),
                                                     "--find", pattern.text, "--replace", kReplacement,
                                                     "--mode", pattern.mode, "--match-case"};
        const std::vector<std::string> theirReplace =
            polarsThere ? std::vector<std::string>{"node", replaceScript.string(), csv->string(), pattern.text,
                                                   pattern.polarsMode, kReplacement, theirOut.string()}
                        : std::vector<std::string>{};
        const std::vector<std::optional<Figure>> figures =
            measureAlternated({ourCount, theirCount, ourReplace, theirReplace});
        const std::string label = std::string(pattern.label) + " \"" + pattern.text + "\"";
        printRow(("tabvane-cli count, " + label).c_str(), figures[0]);
        if (polarsThere) printRow("polars str.contains, filter, height", figures[1], figures[0]);
        printRatio(("polars count, " + std::string(pattern.label)).c_str(), figures[0], figures[1], kFindAgainstPolars);
        printRow(("tabvane-cli replace, " + label + " -> \"" + kReplacement + "\"").c_str(), figures[2]);
        if (polarsThere) printRow("polars str.replaceAll, writeCSV", figures[3], figures[2]);
        printRatio(("polars replace, " + std::string(pattern.label)).c_str(), figures[2], figures[3],
                   kFindAgainstPolars);
    }
    std::error_code ignored;
    fs::remove(ourOut, ignored);
    fs::remove(theirOut, ignored);
}

int benchMain() {
    limitPeerThreads();
    const int64_t rows = envInteger("TABVANE_BENCH_ROWS", kDefaultRows);
    const fs::path dataDir = buildDir() / "bench-data";
    // TABVANE_BENCH_CLI names another build of the tool to compare with (an older one, say).
    const char* otherCli = std::getenv("TABVANE_BENCH_CLI");
    const fs::path cli = otherCli && *otherCli ? fs::path(otherCli) : selfPath().parent_path() / "tabvane-cli";
    std::optional<fs::path> csv = ensureCsv(dataDir, rows);
    if (!csv) {
        std::printf("process: cannot write the data in %s\n", dataDir.c_str());
        return 1;
    }
    const fs::path tvd = fs::path(*csv).replace_extension(".tvd");
    if (!fs::exists(tvd) && !runProcess({cli.string(), "convert", csv->string(), tvd.string()}, false).ok) {
        std::printf("process: cannot convert %s\n", csv->c_str());
        return 1;
    }
    const fs::path small = dataDir / "small.csv";
    std::ofstream(small) << "a,b,c\n1,2,x\n3,4,y\n";
    std::printf("process: %s, %.0f MB, medians of %d runs, whole processes\n", csv->filename().c_str(),
                double(fs::file_size(*csv)) / 1e6, runCount());
    runProcess({"cat", csv->string()}, false);  // into the page cache

    const bool polarsThere = ensureNodeModules({"nodejs-polars", "nodejs-polars-linux-x64-gnu"});
    const bool duckThere = ensureNodeModules({"@duckdb/node-api", "@duckdb/node-bindings-linux-x64"});
    std::printf("  (peers limited to %lld threads)\n", static_cast<long long>(peerThreads()));
    const std::vector<std::optional<Figure>> opens = measureAlternated({
        {cli.string(), "info", csv->string()},
        polarsThere ? std::vector<std::string>{"node", writeScript("polars.js", kPolarsScript).string(), csv->string()}
                    : std::vector<std::string>{},
        duckThere ? std::vector<std::string>{"node", writeScript("duckdb.js", kDuckScript).string(), csv->string()}
                  : std::vector<std::string>{},
    });
    const std::optional<Figure> &ours = opens[0], &polars = opens[1], &duck = opens[2];
    printRow("tabvane-cli info (CSV)", ours);
    if (polars) printRow("polars readCSV (Node)", polars, ours);
    else std::printf("  %-42s skipped: nodejs-polars could not be installed or run\n", "polars readCSV (Node)");
    if (duck) printRow("DuckDB read_csv into a table (Node)", duck, ours);
    else std::printf("  %-42s skipped: @duckdb/node-api could not be installed or run\n", "DuckDB read_csv (Node)");
    printRatio("polars readCSV", ours, polars, kOpenAgainstPolars);
    printRatio("polars readCSV (stretch)", ours, polars, kOpenAgainstPolarsStretch);
    printRatio("DuckDB read_csv", ours, duck, kOpenAgainstDuck);
    const std::optional<Figure> pandas =
        fs::exists(kPython) ? measure({kPython, "-c", "import pandas, sys; pandas.read_csv(sys.argv[1])", csv->string()})
                            : std::nullopt;
    if (pandas) printRow("pandas read_csv", pandas, ours);
    else std::printf("  %-42s skipped: Debian's python3-pandas did not run\n", "pandas read_csv");
    const std::optional<Figure> cat = measure({"cat", csv->string()});
    printRow("cat (cached)", cat, ours);

    runProcess({"cat", tvd.string()}, false);
    const std::optional<Figure> oursTvd = measure({cli.string(), "info", tvd.string()});
    printRow("tabvane-cli info (.tvd)", oursTvd);
    const std::optional<Figure> freshRead =
        measure({kPython, "-c", "import sys; open(sys.argv[1], 'rb').read()", tvd.string()});
    printRow("read the .tvd into fresh memory (python3)", freshRead, oursTvd);

    const std::optional<LetGo> letGo = measureLetGo(*csv, small);
    if (letGo) {
        std::printf("  %-42s %7.3f s\n", "open a small CSV over the big table", letGo->openOver);
        std::printf("  %-42s %7.3f s\n", "exit holding the big table", letGo->exit);
    } else {
        std::printf("  %-42s did not run\n", "letting go of the big table");
    }

    const std::optional<double> floor = memoryFloor(cli, *csv);
    if (ours && floor)
        std::printf("  memory: peak %.0f MB = %.2f x (10 bytes per cell + text bytes = %.0f MB)\n",
                    double(ours->peakBytes) / 1e6, double(ours->peakBytes) / *floor, *floor / 1e6);

    if (ours && polars) printTarget("CSV: at most 0.9 of polars", ours->seconds <= kOpenAgainstPolars * polars->seconds);
    if (ours && duck) printTarget("CSV: at most half of DuckDB", ours->seconds <= kOpenAgainstDuck * duck->seconds);
    if (oursTvd && freshRead) printTarget(".tvd: at most reading it into fresh memory", oursTvd->seconds <= freshRead->seconds);
    if (letGo) printTarget("letting go of the big table under 0.2 s", letGo->openOver < 0.2 && letGo->exit < 0.2);
    if (ours && floor) printTarget("memory: peak within 1.3 x", double(ours->peakBytes) <= 1.3 * *floor);

    benchOperations(cli, *csv, nodeModuleThere("nodejs-polars"), nodeModuleThere("@duckdb/node-api"));
    benchFindReplace(dataDir, cli, rows);
    return ours ? 0 : 1;
}

// The operations alone (sort, dedupe, find and replace), on the same data and peers.
int operationsMain() {
    limitPeerThreads();
    const int64_t rows = envInteger("TABVANE_BENCH_ROWS", kDefaultRows);
    const char* otherCli = std::getenv("TABVANE_BENCH_CLI");
    const fs::path cli = otherCli && *otherCli ? fs::path(otherCli) : selfPath().parent_path() / "tabvane-cli";
    const std::optional<fs::path> csv = ensureCsv(buildDir() / "bench-data", rows);
    if (!csv) return 1;
    runProcess({"cat", csv->string()}, false);  // into the page cache
    const bool havePolars = ensureNodeModules({"nodejs-polars", "nodejs-polars-linux-x64-gnu"});
    const bool haveDuck = ensureNodeModules({"@duckdb/node-api", "@duckdb/node-bindings-linux-x64"});
    benchOperations(cli, *csv, havePolars, haveDuck);
    benchFindReplace(buildDir() / "bench-data", cli, rows);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::strcmp(argv[1], "--let-go") == 0) return letGoMain(argv[2], argv[3]);
    if (argc == 2 && std::strcmp(argv[1], "--operations") == 0) return operationsMain();
    return benchMain();
}
