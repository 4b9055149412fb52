// File benchmark: how fast Tabvane opens a large CSV and its own .tvd file and writes them back, and how
// much memory the opened table takes, next to pandas and a plain sequential read or copy of the same bytes.
//
// It makes its own data (TABVANE_BENCH_ROWS rows, default 5,000,000, about 400 MB of CSV) in
// TABVANE_BENCH_DIR (default /tmp/tabvane-bench), keeps it there for the next run, and prints a
// summary table. A missed target is reported, not treated as an error: the exit status is non-zero
// only when something could not run.
//
// Hidden mode, used by the benchmark on itself: `--measure-load FILE` opens FILE (a .tvd with the
// native reader, anything else as CSV) in a fresh process and prints its memory high-water marks.

#include "BenchCsv.h"
#include "BenchRandom.h"
#include "files/delimited/DelimitedReader.h"
#include "files/delimited/DelimitedWriter.h"
#include "files/native/NativeFile.h"
#include "model/Table.h"
#include "platform/Utf.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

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
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr int64_t kDefaultRows = 5'000'000;
constexpr int kColumns = 8;
// Bumped whenever the generated data changes, so an old file is never taken for a new one.
constexpr int kDataVersion = 1;
constexpr size_t kBlockBytes = 4u << 20;
// Short reads are repeated and the best time kept: one run of a fraction of a second is easily
// disturbed by anything else on the machine.
constexpr int kShortRepeats = 3;
// The CSV opens take seconds each; two runs of each contender even out a disturbed one.
constexpr int kLongRepeats = 2;
constexpr double kMB = 1e6;

// ------------------------------------------------------------------------------------------------
// Small utilities

double secondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Runs `work` and returns how long it took.
double timeIt(const std::function<void()>& work) {
    auto start = std::chrono::steady_clock::now();
    work();
    return secondsSince(start);
}

int64_t envInteger(const char* name, int64_t fallback) {
    const char* text = std::getenv(name);
    if (!text || !*text) return fallback;
    int64_t value = 0;
    auto [end, error] = std::from_chars(text, text + std::strlen(text), value);
    if (error != std::errc() || *end != '\0' || value <= 0) {
        std::fprintf(stderr, "ignoring %s=%s (not a positive number)\n", name, text);
        return fallback;
    }
    return value;
}

std::u16string widePath(const fs::path& path) { return utf8ToUtf16(path.string()); }

int64_t fileBytes(const fs::path& path) {
    std::error_code error;
    auto size = fs::file_size(path, error);
    return error ? -1 : static_cast<int64_t>(size);
}

// Pushes a freshly written file to disk outside any timed section, so that write-back does not run
// in the middle of a later measurement.
void flushToDisk(const fs::path& path) {
    int fd = ::open(path.c_str(), O_RDONLY);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// ------------------------------------------------------------------------------------------------
// Test data: a deterministic table of integers, decimals and repeating short words.

// A few thousand made-up lowercase words, so that texts repeat as they do in real tables.
std::vector<std::string> makeVocabulary(Random& random) {
    constexpr int kWords = 4000;
    std::vector<std::string> words;
    words.reserve(kWords);
    for (int i = 0; i < kWords; ++i) {
        std::string word(4 + random.below(10), 'a');
        for (char& c : word) c = static_cast<char>('a' + random.below(26));
        words.push_back(std::move(word));
    }
    return words;
}

const char* const kHeader = "id,quantity,price,amount,product,city,category,stock\n";

// One data line: three integer columns, two decimal columns and three text columns.
void appendRow(std::string& out, int64_t id, Random& random, const std::vector<std::string>& words) {
    auto word = [&]() -> const std::string& { return words[random.below(words.size())]; };
    appendInteger(out, 10'000'000 + id);
    out.push_back(',');
    appendInteger(out, static_cast<int64_t>(random.below(100'000)));
    out.push_back(',');
    appendHundredths(out, static_cast<int64_t>(random.below(100'000'000)));
    out.push_back(',');
    appendHundredths(out, static_cast<int64_t>(random.below(20'000'000'000)) - 10'000'000'000);
    out.push_back(',');
    out += word();
    out.push_back(',');
    out += word();
    out.push_back(',');
    out += word();
    out.push_back(',');
    appendInteger(out, static_cast<int64_t>(random.below(1'000'000'000'000)));
    out.push_back('\n');
}

bool generateCsv(const fs::path& path, int64_t rows) {
    Random random(0x7ab5a9e);
    const std::vector<std::string> words = makeVocabulary(random);
    return writeCsvInBlocks(path, kHeader, rows,
                            [&](std::string& block, int64_t id) { appendRow(block, id, random, words); });
}

// The byte count of a finished CSV is kept beside it: a file of any other size is not reused.
fs::path sizeNoteOf(const fs::path& csv) { return csv.string() + ".bytes"; }

bool reusableCsv(const fs::path& csv) {
    std::ifstream note(sizeNoteOf(csv));
    int64_t expected = -1;
    return note >> expected && expected > 0 && fileBytes(csv) == expected;
}

// The CSV for `rows` data lines: reused when a previous run left it complete, made otherwise.
std::optional<fs::path> ensureCsv(const fs::path& dir, int64_t rows) {
    const fs::path csv = dir / ("table_v" + std::to_string(kDataVersion) + "_" + std::to_string(rows) + ".csv");
    if (reusableCsv(csv)) {
        std::printf("data: reusing %s\n", csv.c_str());
        return csv;
    }
    std::printf("data: writing %lld rows to %s ...\n", static_cast<long long>(rows), csv.c_str());
    std::fflush(stdout);
    bool ok = false;
    double seconds = timeIt([&] { ok = generateCsv(csv, rows); });
    if (!ok) return std::nullopt;
    std::ofstream(sizeNoteOf(csv)) << fileBytes(csv) << '\n';
    flushToDisk(csv);
    std::printf("data: written in %.1f s\n", seconds);
    return csv;
}

// ------------------------------------------------------------------------------------------------
// The plain sequential read every reader is compared with.

// Where the plain read's checksum goes: it has to go somewhere, or the loop that makes it could be
// dropped.
volatile uint64_t gPlainReadSum = 0;

// Reads the file in 4 MB blocks and touches every byte. The bytes are summed as 64-bit words: that
// still loads every byte, and keeps the baseline as fast as a straightforward read can be, so the
// comparison does not flatter the readers.
std::optional<double> plainRead(const fs::path& path) {
    std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "rb"), &std::fclose);
    if (!file) return std::nullopt;
    std::vector<char> block(kBlockBytes);
    uint64_t sum = 0;
    auto start = std::chrono::steady_clock::now();
    for (;;) {
        size_t got = std::fread(block.data(), 1, block.size(), file.get());
        if (got == 0) break;
        size_t i = 0;
        for (; i + 8 <= got; i += 8) {
            uint64_t word;
            std::memcpy(&word, block.data() + i, 8);
            sum += word;
        }
        for (; i < got; ++i) sum += static_cast<unsigned char>(block[i]);
    }
    double seconds = secondsSince(start);
    gPlainReadSum = sum;
    return seconds;
}

// Reads the whole file into newly allocated memory of its size, as any loader must: the kernel then
// has to fault in and zero every page, which a reused 4 MB block never pays. Loading a table can
// not do better than this.
std::optional<double> plainReadIntoNewMemory(const fs::path& path) {
    std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "rb"), &std::fclose);
    if (!file) return std::nullopt;
    const size_t size = static_cast<size_t>(fs::file_size(path));
    auto start = std::chrono::steady_clock::now();
    std::unique_ptr<char, void (*)(void*)> memory(static_cast<char*>(std::malloc(size ? size : 1)), &std::free);
    if (!memory) return std::nullopt;
    size_t done = 0;
    while (done < size) {
        size_t got = std::fread(memory.get() + done, 1, std::min(kBlockBytes, size - done), file.get());
        if (got == 0) break;
        done += got;
    }
    double seconds = secondsSince(start);
    gPlainReadSum = gPlainReadSum + static_cast<unsigned char>(memory.get()[size / 2]);
    return seconds;
}

// Copies a file in 4 MB blocks: how fast the bytes of a table can reach a file at all, the plain peer
// of writing a table out. The copy is pushed to disk after the timing, as the written table is.
std::optional<double> plainCopy(const fs::path& from, const fs::path& to) {
    std::unique_ptr<FILE, int (*)(FILE*)> in(std::fopen(from.c_str(), "rb"), &std::fclose);
    std::unique_ptr<FILE, int (*)(FILE*)> out(std::fopen(to.c_str(), "wb"), &std::fclose);
    if (!in || !out) return std::nullopt;
    std::vector<char> block(kBlockBytes);
    auto start = std::chrono::steady_clock::now();
    bool ok = true;
    for (size_t got; ok && (got = std::fread(block.data(), 1, block.size(), in.get())) > 0;)
        ok = std::fwrite(block.data(), 1, got, out.get()) == got;
    ok = std::fclose(out.release()) == 0 && ok;
    double seconds = secondsSince(start);
    flushToDisk(to);
    if (!ok) return std::nullopt;
    return seconds;
}

// The best of a few runs of a timed step; nothing when any run failed.
std::optional<double> bestOf(int runs, const std::function<std::optional<double>()>& run) {
    std::optional<double> best;
    for (int i = 0; i < runs; ++i) {
        std::optional<double> seconds = run();
        if (!seconds) return std::nullopt;
        if (!best || *seconds < *best) best = seconds;
    }
    return best;
}

// ------------------------------------------------------------------------------------------------
// Child processes

struct ChildOutput {
    bool ran = false;  // started and exited normally with status 0
    std::string text;  // its standard output
};

// Runs a program without a shell (no quoting of paths needed) and collects its standard output;
// its standard error stays ours, so its complaints reach the user.
ChildOutput runChild(const std::string& program, const std::vector<std::string>& args) {
    ChildOutput result;
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0) return result;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);

    std::vector<char*> argv;
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeEnds[1]);
    if (spawned != 0) {
        ::close(pipeEnds[0]);
        return result;
    }
    char buffer[4096];
    ssize_t got;
    while ((got = ::read(pipeEnds[0], buffer, sizeof buffer)) > 0) result.text.append(buffer, static_cast<size_t>(got));
    ::close(pipeEnds[0]);
    int status = 0;
    if (::waitpid(pid, &status, 0) == pid) result.ran = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return result;
}

// ------------------------------------------------------------------------------------------------
// pandas

struct PandasRun {
    double seconds = 0;
    int64_t rows = 0;
    std::string version;
};

// Debian's own interpreter: the one first on PATH here may be another Python without pandas.
const char* const kDebianPython = "/usr/bin/python3";

// Only the read_csv call is timed, inside Python, so interpreter start and imports do not count.
const char* const kPandasScript = R"(
import sys, time
import pandas
start = time.perf_counter()
frame = pandas.read_csv(sys.argv[1])
seconds = time.perf_counter() - start
print(seconds, len(frame), pandas.__version__)
)";

// The table is read first, untimed; only the to_csv call is timed.
const char* const kPandasWriteScript = R"(
import sys, time
import pandas
frame = pandas.read_csv(sys.argv[1])
start = time.perf_counter()
frame.to_csv(sys.argv[2], index=False)
print(time.perf_counter() - start)
)";

std::optional<PandasRun> timePandas(const fs::path& csv) {
    ChildOutput child = runChild(kDebianPython, {kDebianPython, "-c", kPandasScript, csv.string()});
    PandasRun run;
    std::istringstream fields(child.text);
    if (!child.ran || !(fields >> run.seconds >> run.rows >> run.version)) return std::nullopt;
    return run;
}

// Seconds pandas takes to write the CSV's table to `out`, pushed to disk afterwards as ours is.
std::optional<double> timePandasWrite(const fs::path& csv, const fs::path& out) {
    ChildOutput child = runChild(kDebianPython, {kDebianPython, "-c", kPandasWriteScript, csv.string(), out.string()});
    double seconds = 0;
    std::istringstream fields(child.text);
    if (!child.ran || !(fields >> seconds)) {
        std::fprintf(stderr, "pandas to_csv did not run (%s with pandas needed)\n", kDebianPython);
        return std::nullopt;
    }
    flushToDisk(out);
    return seconds;
}

// ------------------------------------------------------------------------------------------------
// Memory of an opened table, measured in a fresh process

// The process's resident high-water mark in bytes (VmHWM), or -1.
int64_t peakResidentBytes() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) != 0) continue;
        return std::strtoll(line.c_str() + 6, nullptr, 10) * 1024;  // the kernel reports kB
    }
    return -1;
}

bool isNativeFile(const fs::path& path) { return path.extension() == ".tvd"; }

bool openTable(Table& model, const fs::path& path) {
    return isNativeFile(path) ? readNativeFile(model, widePath(path)) : readDelimited(model, widePath(path), u',');
}

// The hidden child mode: open one file and print the high-water marks around the open, with the
// table's size, as "before after rows cols textBytes".
int measureLoadMain(const fs::path& path) {
    Table model;
    const int64_t before = peakResidentBytes();
    if (!openTable(model, path)) {
        std::fprintf(stderr, "--measure-load: cannot open %s\n", path.c_str());
        return 2;
    }
    const int64_t after = peakResidentBytes();
    std::printf("%lld %lld %d %d %lld\n", static_cast<long long>(before), static_cast<long long>(after),
                model.rowCount(), model.colCount(), static_cast<long long>(model.textBytes()));
    return 0;
}

struct MemoryUse {
    int64_t peakBytes = 0;      // growth of the high-water mark during the open
    int64_t expectedBytes = 0;  // 10 bytes per cell plus the unique text bytes
    int64_t rows = 0, cols = 0;
};

// Runs this very program in the hidden mode, so nothing the benchmark did before (pandas, other
// tables) is part of the figure.
std::optional<MemoryUse> measureLoad(const fs::path& path) {
    ChildOutput child = runChild("/proc/self/exe", {"bench_files", "--measure-load", path.string()});
    long long before = 0, after = 0, rows = 0, cols = 0, textBytes = 0;
    std::istringstream fields(child.text);
    if (!child.ran || !(fields >> before >> after >> rows >> cols >> textBytes) || before < 0) return std::nullopt;
    MemoryUse use;
    use.peakBytes = after - before;
    use.expectedBytes = static_cast<int64_t>(sizeof(CellRecord)) * rows * cols + textBytes;
    use.rows = rows;
    use.cols = cols;
    return use;
}

// ------------------------------------------------------------------------------------------------
// The summary table

struct Check {
    std::string name;
    bool ran = false;             // false: a step failed, and the run's exit status says so
    std::string figures;
    std::optional<double> ratio;  // nothing for a figure without a comparison
    std::string target;           // empty for a figure shown for information only
    std::function<bool(double)> met;
};

std::string formatSeconds(double seconds) {
    char text[32];
    std::snprintf(text, sizeof text, "%.3f s", seconds);
    return text;
}

std::string formatMB(double bytes) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f MB", bytes / kMB);
    return text;
}

void printSummary(const std::vector<Check>& checks) {
    std::printf("\n%-34s %-40s %8s  %-8s %s\n", "comparison", "figures", "ratio", "target", "result");
    std::printf("%s\n", std::string(100, '-').c_str());
    for (const Check& check : checks) {
        char ratio[32] = "-";
        if (check.ratio) std::snprintf(ratio, sizeof ratio, "%.2fx", *check.ratio);
        const char* result = "info";
        if (!check.ran) result = "FAILED TO RUN";
        else if (check.met && check.ratio) result = check.met(*check.ratio) ? "PASS" : "MISS";
        std::printf("%-34s %-40s %8s  %-8s %s\n", check.name.c_str(), check.figures.c_str(), ratio,
                    check.target.empty() ? "-" : check.target.c_str(), result);
    }
}

// ------------------------------------------------------------------------------------------------
// The benchmark

struct Run {
    std::vector<Check> checks;
    bool failed = false;  // something could not run: the exit status says so

    void add(Check check) {
        if (!check.ran) failed = true;
        checks.push_back(std::move(check));
    }
};

bool atLeast(double ratio, double goal) { return ratio >= goal; }
bool atMost(double ratio, double goal) { return ratio <= goal; }

// A comparison of two measured figures: `over` / `under`, with both shown as `text`. It counts as
// not run when either figure is missing.
Check compare(std::string name, std::optional<double> over, std::optional<double> under,
              const std::function<std::string()>& text, std::string target, std::function<bool(double)> met) {
    Check check{std::move(name), over && under, "", std::nullopt, std::move(target), std::move(met)};
    if (check.ran) {
        check.figures = text();
        check.ratio = *over / *under;
    }
    return check;
}

// Reads a file once, untimed, so that every contender meets the same warm page cache.
void warmUp(const fs::path& path) {
    plainRead(path);
    std::printf("warm: %s read once (%.1f MB) before timing\n", path.filename().c_str(), fileBytes(path) / kMB);
}

std::optional<double> timePlainRead(const char* label, const fs::path& path) {
    warmUp(path);
    std::optional<double> plain = bestOf(kShortRepeats, [&] { return plainRead(path); });
    if (plain) std::printf("%s: plain read          %s\n", label, formatSeconds(*plain).c_str());
    else std::fprintf(stderr, "cannot read %s\n", path.c_str());
    return plain;
}

std::optional<double> timePandasOnce(const fs::path& csv, int64_t dataRows) {
    std::optional<PandasRun> pandas = timePandas(csv);
    if (!pandas) {
        std::fprintf(stderr, "pandas.read_csv did not run (%s with pandas needed)\n", kDebianPython);
        return std::nullopt;
    }
    if (pandas->rows != dataRows) {
        std::fprintf(stderr, "pandas read %lld rows, expected %lld\n", static_cast<long long>(pandas->rows),
                     static_cast<long long>(dataRows));
        return std::nullopt;
    }
    std::printf("csv: pandas %s read_csv %s\n", pandas->version.c_str(), formatSeconds(pandas->seconds).c_str());
    return pandas->seconds;
}

// Opens the CSV into `model`, which must be empty (freeing an old table is no part of opening);
// the time, or nothing when it failed or lost rows.
std::optional<double> timeReadDelimitedOnce(const fs::path& csv, int64_t dataRows, Table& model) {
    bool opened = false;
    double seconds = timeIt([&] { opened = readDelimited(model, widePath(csv), u','); });
    if (!opened) {
        std::fprintf(stderr, "readDelimited failed on %s\n", csv.c_str());
        return std::nullopt;
    }
    // The system row, the header row and every data line must be there.
    if (model.rowCount() < dataRows + 2) {
        std::fprintf(stderr, "readDelimited gave %d rows, expected at least %lld\n", model.rowCount(),
                     static_cast<long long>(dataRows + 2));
        return std::nullopt;
    }
    std::printf("csv: readDelimited      %s (%d x %d cells)\n", formatSeconds(seconds).c_str(), model.rowCount(),
                model.colCount());
    return seconds;
}

// The best of a few opens, each into a fresh table; the last one stays in `model`.
std::optional<double> timeReadDelimited(const fs::path& csv, int64_t dataRows, Table& model) {
    int run = 0;
    return bestOf(kLongRepeats, [&] {
        Table scratch;
        Table& target = ++run == kLongRepeats ? model : scratch;
        return timeReadDelimitedOnce(csv, dataRows, target);
    });
}

// CSV: ours against pandas and against a plain read. Returns whether `model` holds the table.
bool benchmarkCsv(Run& run, const fs::path& csv, int64_t dataRows, Table& model) {
    std::optional<double> plain = timePlainRead("csv", csv);
    std::optional<double> pandas = bestOf(kLongRepeats, [&] { return timePandasOnce(csv, dataRows); });
    std::optional<double> ours = timeReadDelimited(csv, dataRows, model);

    run.add(compare("open CSV: pandas / ours", pandas, ours,
                    [&] { return "pandas " + formatSeconds(*pandas) + ", ours " + formatSeconds(*ours); }, ">= 2x",
                    [](double r) { return atLeast(r, 2.0); }));
    run.add(compare("open CSV: ours / plain read", ours, plain,
                    [&] { return "ours " + formatSeconds(*ours) + ", plain " + formatSeconds(*plain); }, "", nullptr));
    return ours.has_value();
}

// `cp` of a file, as a user would copy it, and the copy flushed to disk: a save is on the disk
// when it is done, so the copy it is measured against is too. The time, or nothing when it failed.
std::optional<double> timeCp(const fs::path& from, const fs::path& to) {
    const std::string command = "cp '" + from.string() + "' '" + to.string() + "'";
    int status = 0;
    const double seconds = timeIt([&] {
        status = std::system(command.c_str());
        flushToDisk(to);
    });
    if (status != 0) return std::nullopt;
    return seconds;
}

// One save of the table to `path`; the time, or nothing when it failed.
std::optional<double> timeSave(Table& model, const fs::path& path) {
    bool ok = false;
    const double seconds = timeIt([&] { ok = writeDelimited(model, widePath(path), u','); });
    flushToDisk(path);
    if (!ok) {
        std::fprintf(stderr, "writeDelimited of %s failed\n", path.c_str());
        return std::nullopt;
    }
    return seconds;
}

// A save of the table by the writer's rules alone, as a table that came from no file is saved:
// the table forgets where its rows came from (each save makes it follow the file written).
std::optional<double> timeSaveByRules(Table& model, const fs::path& path) {
    model.source().clear();
    return timeSave(model, path);
}

// CSV write: the opened table written back as CSV next to pandas writing the same table and a plain
// copy of the file it came from. The table is ASCII in the ANSI encoding of a new table, the most
// common save.
void benchmarkCsvWrite(Run& run, const fs::path& csv, Table& model) {
    const fs::path written = csv.parent_path() / "written.csv";
    std::optional<double> plain = bestOf(kShortRepeats, [&] { return plainCopy(csv, written); });
    if (plain) std::printf("csv: plain copy          %s\n", formatSeconds(*plain).c_str());
    std::optional<double> pandas = bestOf(kLongRepeats, [&] { return timePandasWrite(csv, written); });
    if (pandas) std::printf("csv: pandas to_csv       %s\n", formatSeconds(*pandas).c_str());
    std::optional<double> ours = bestOf(kShortRepeats, [&] { return timeSaveByRules(model, written); });
    if (ours)
        std::printf("csv: writeDelimited     %s (%.1f MB)\n", formatSeconds(*ours).c_str(), fileBytes(written) / kMB);
    std::error_code error;
    fs::remove(written, error);
    run.add(compare(
        "write CSV: pandas / ours", pandas, ours,
        [&] { return "pandas " + formatSeconds(*pandas) + ", ours " + formatSeconds(*ours); }, "", nullptr));
    run.add(compare("write CSV: ours / plain copy", ours, plain,
                    [&] { return "ours " + formatSeconds(*ours) + ", plain " + formatSeconds(*plain); }, "", nullptr));
}

// Saving a table read from CSV: unedited, it is its file's bytes again, as fast as `cp` copies
// them; with one row in a hundred edited, every other row is still copied, which must not be slower
// than writing every row by the rules. Also what remembering the rows' places costs in memory.
void benchmarkFaithfulSave(Run& run, const fs::path& csv, Table& model) {
    const fs::path saved = csv.parent_path() / "saved.csv";
    const fs::path copied = csv.parent_path() / "copied.csv";
    std::optional<double> cp = bestOf(kShortRepeats, [&] { return timeCp(csv, copied); });
    // Each save makes the table's map follow the file written: the later ones copy from it.
    std::optional<double> unedited = bestOf(kShortRepeats, [&] { return timeSave(model, saved); });
    if (unedited) std::printf("csv: save unedited      %s\n", formatSeconds(*unedited).c_str());
    run.add(compare("save unedited CSV: ours / cp+fsync", unedited, cp,
                    [&] { return "ours " + formatSeconds(*unedited) + ", cp " + formatSeconds(*cp); }, "<= 1.2x",
                    [](double r) { return atMost(r, 1.2); }));

    constexpr int32_t kEditEvery = 100;
    auto editSome = [&] {
        for (int32_t r = 2; r < model.rowCount(); r += kEditEvery) model.setInteger(r, 2, r);
    };
    std::optional<double> edited = bestOf(kShortRepeats, [&] {
        editSome();
        return timeSave(model, saved);
    });
    const double mapMB = static_cast<double>(model.rowCount()) * sizeof(uint64_t) / kMB;
    std::printf("csv: source map          %.1f MB (%zu B a row, %zu B a column)\n", mapMB, sizeof(uint64_t),
                sizeof(int32_t));
    std::optional<double> rules = bestOf(kShortRepeats, [&] { return timeSaveByRules(model, saved); });
    if (edited) std::printf("csv: save 1%% edited     %s\n", formatSeconds(*edited).c_str());
    run.add(compare("save CSV, 1% rows edited: ours / rules", edited, rules,
                    [&] { return "ours " + formatSeconds(*edited) + ", rules " + formatSeconds(*rules); }, "<= 1x",
                    [](double r) { return atMost(r, 1.0); }));
    std::error_code error;
    fs::remove(saved, error);
    fs::remove(copied, error);
}

// Reads the .tvd into a fresh table; the time, or nothing when it failed or gave another size.
std::optional<double> timeNativeRead(const fs::path& tvd, int32_t rows, int32_t cols) {
    Table copy;
    bool ok = false;
    double seconds = timeIt([&] { ok = readNativeFile(copy, widePath(tvd)); });
    if (!ok || copy.rowCount() != rows || copy.colCount() != cols) {
        std::fprintf(stderr, "read of %s failed or gave another table size\n", tvd.c_str());
        return std::nullopt;
    }
    return seconds;
}

// Native file: write the opened table, then read it back against a plain read of the same file.
// Returns whether the file was written (by this run: an older one is not measured).
bool benchmarkNative(Run& run, const fs::path& tvd, Table& model) {
    bool written = false;
    double writeSeconds = timeIt([&] { written = writeNativeFile(model, widePath(tvd)); });
    if (!written) std::fprintf(stderr, "write of %s failed\n", tvd.c_str());
    run.add({"write .tvd", written, formatSeconds(writeSeconds), std::nullopt, "", nullptr});
    if (!written) {
        run.add({"read .tvd: read / plain read", false, "", std::nullopt, "<= 2x", nullptr});
        return false;
    }
    const int32_t rows = model.rowCount(), cols = model.colCount();
    model.clear();  // the copy read back below should not share the machine with this one
    flushToDisk(tvd);
    std::printf("tvd: write              %s (%.1f MB)\n", formatSeconds(writeSeconds).c_str(), fileBytes(tvd) / kMB);

    std::optional<double> plain = timePlainRead("tvd", tvd);
    std::optional<double> ours = bestOf(kShortRepeats, [&] { return timeNativeRead(tvd, rows, cols); });
    if (ours) std::printf("tvd: read               %s\n", formatSeconds(*ours).c_str());

    run.add(compare("read .tvd: read / plain read", ours, plain,
                    [&] { return "read " + formatSeconds(*ours) + ", plain " + formatSeconds(*plain); }, "<= 2x",
                    [](double r) { return atMost(r, 2.0); }));
    std::optional<double> fresh = bestOf(kShortRepeats, [&] { return plainReadIntoNewMemory(tvd); });
    if (fresh) std::printf("tvd: plain read into new memory %s\n", formatSeconds(*fresh).c_str());
    run.add(compare("read .tvd: read / plain into new mem", ours, fresh,
                    [&] { return "read " + formatSeconds(*ours) + ", plain " + formatSeconds(*fresh); }, "<= 2x",
                    [](double r) { return atMost(r, 2.0); }));
    return true;
}

void benchmarkMemory(Run& run, const std::string& name, const fs::path& path) {
    std::optional<MemoryUse> use = measureLoad(path);
    if (use)
        std::printf("memory: %-9s peak %s; 10 B x %lld x %lld cells + texts = %s\n", name.c_str(),
                    formatMB(use->peakBytes).c_str(), static_cast<long long>(use->rows),
                    static_cast<long long>(use->cols), formatMB(use->expectedBytes).c_str());
    else
        std::fprintf(stderr, "memory measurement of %s failed\n", path.c_str());
    std::optional<double> peak, expected;
    if (use && use->expectedBytes > 0) {
        peak = static_cast<double>(use->peakBytes);
        expected = static_cast<double>(use->expectedBytes);
    }
    run.add(compare("peak memory, " + name + ": peak / model", peak, expected,
                    [&] { return "peak " + formatMB(*peak) + ", model " + formatMB(*expected); }, "<= 1.3x",
                    [](double r) { return atMost(r, 1.3); }));
}

int benchmarkMain() {
    const int64_t dataRows = envInteger("TABVANE_BENCH_ROWS", kDefaultRows);
    const char* dirSetting = std::getenv("TABVANE_BENCH_DIR");
    const fs::path dir = dirSetting && *dirSetting ? fs::path(dirSetting) : fs::path("/tmp/tabvane-bench");
    std::error_code error;
    fs::create_directories(dir, error);
    if (error) {
        std::fprintf(stderr, "cannot make %s: %s\n", dir.c_str(), error.message().c_str());
        return 1;
    }

    std::printf("Tabvane file benchmark: %lld rows x %d columns (set TABVANE_BENCH_ROWS to change)\n",
                static_cast<long long>(dataRows), kColumns);
    std::printf("Page cache is not dropped; each file is read once before it is timed, so every contender\n"
                "reads from a warm cache. Times are the best of %d runs for CSV opens, of %d for the rest.\n\n",
                kLongRepeats, kShortRepeats);
    std::optional<fs::path> csv = ensureCsv(dir, dataRows);
    if (!csv) {
        std::fprintf(stderr, "cannot write the test data in %s\n", dir.c_str());
        return 1;
    }
    std::printf("data: %.1f MB\n", fileBytes(*csv) / kMB);
    fs::path tvd = *csv;
    tvd.replace_extension(".tvd");

    Run run;
    bool tvdWritten = false;
    {
        Table model;
        if (benchmarkCsv(run, *csv, dataRows, model)) {
            benchmarkFaithfulSave(run, *csv, model);
            benchmarkCsvWrite(run, *csv, model);
            tvdWritten = benchmarkNative(run, tvd, model);
        } else {
            run.add({"write and read .tvd", false, "no table to write", std::nullopt, "", nullptr});
        }
    }
    benchmarkMemory(run, "CSV", *csv);
    if (tvdWritten) benchmarkMemory(run, ".tvd", tvd);

    printSummary(run.checks);
    return run.failed ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        if (argc == 3 && std::string_view(argv[1]) == "--measure-load") return measureLoadMain(argv[2]);
        if (argc != 1) {
            std::fprintf(stderr, "usage: %s   (no arguments; TABVANE_BENCH_ROWS, TABVANE_BENCH_DIR)\n", argv[0]);
            return 2;
        }
        return benchmarkMain();
    } catch (const std::exception& e) {  // allocation failures of the table included
        std::fprintf(stderr, "benchmark stopped: %s\n", e.what());
    }
    return 1;
}
