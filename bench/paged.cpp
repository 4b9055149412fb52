// Large-file benchmark: paging through a delimited file of more than 2 GB. It prints, each beside a
// named peer run on the same file in the same run (the best of three runs each):
//   - the background record count, and opening the file's last page of 500,000 rows, beside `wc -l`;
//   - saving an edited page in place, beside `cp` of the file;
//   - the memory high-water mark of a process holding the page open, beside one holding the same rows
//     opened as a file of their own.
// The file is generated (TABVANE_BENCH_PAGED_MB megabytes, default 2200) in TABVANE_BENCH_DIR
// (default /tmp) and deleted afterwards. A missed target is reported, not treated as an error; the
// exit status is non-zero only when something could not run.
//
// Hidden modes, used by the benchmark on itself in fresh processes: `--hold-page FILE START ROWS`
// and `--hold-file FILE` open the page or the file and print the process's VmHWM in bytes.

#include "BenchCommon.h"
#include "files/delimited/DelimitedReader.h"
#include "files/delimited/DelimitedWriter.h"
#include "files/delimited/PagedFile.h"
#include "files/delimited/RecordCounter.h"
#include "model/Table.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
constexpr int64_t kPageRows = 500000;
constexpr double kMB = 1e6;

// Three runs of each contender, paired with its peer's (timePair).
constexpr int kRuns = 3;

// The resident high-water mark of this process in bytes, or -1.
int64_t peakResidentBytes() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::strtoll(line.c_str() + 6, nullptr, 10) * 1024;
    return -1;
}

// Runs this program in a hidden mode and reads the number it prints.
int64_t childFigure(const std::string& arguments) {
    const std::string command = quoted(fs::read_symlink("/proc/self/exe")) + " " + arguments;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return -1;
    long long value = -1;
    if (std::fscanf(pipe, "%lld", &value) != 1) value = -1;
    return pclose(pipe) == 0 ? value : -1;
}

// Lines of eight fields, numbers and texts, about 90 bytes each; a quoted field now and then.
bool generate(const fs::path& path, int64_t bytes, int64_t& lines) {
    FILE* out = std::fopen(path.string().c_str(), "wb");
    if (!out) return false;
    std::string buffer = "id,name,city,amount,count,code,note,flag\n";
    int64_t written = 0;
    lines = 1;
    uint64_t state = 88172645463325252ull;
    auto next = [&] {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return state;
    };
    while (written + static_cast<int64_t>(buffer.size()) < bytes) {
        const uint64_t r = next();
        buffer += std::to_string(lines) + ",name" + std::to_string(r % 100000) + ",city" + std::to_string(r % 977) + "," +
                  std::to_string(r % 1000000) + "." + std::to_string(r % 100) + "," + std::to_string(r % 5000) +
                  ",C" + std::to_string(r % 65536) + "," + (r % 16 == 0 ? "\"a, quoted note\"" : "plain note") +
                  "," + std::to_string(r & 1) + "\n";
        ++lines;
        if (buffer.size() >= (1u << 20)) {
            if (std::fwrite(buffer.data(), 1, buffer.size(), out) != buffer.size()) break;
            written += static_cast<int64_t>(buffer.size());
            buffer.clear();
        }
    }
    const bool ok = std::fwrite(buffer.data(), 1, buffer.size(), out) == buffer.size() && std::fclose(out) == 0;
    return ok;
}

int holdPage(const char* path, const char* start, const char* rows) {
    Table model;
    PageLocation where;
    if (!loadPage(model, fs::path(path).u16string(), u',', true, std::atoll(start), std::atoll(rows), where)) return 1;
    std::printf("%lld\n", static_cast<long long>(peakResidentBytes()));
    return 0;
}

int holdFile(const char* path) {
    Table model;
    if (!readDelimited(model, fs::path(path).u16string(), u',')) return 1;
    std::printf("%lld\n", static_cast<long long>(peakResidentBytes()));
    return 0;
}

void row(const char* what, double seconds, const char* peer, double peerSeconds, double target) {
    const double ratio = seconds / peerSeconds;
    std::printf("%-44s %8.2f s   %-10s %8.2f s   ratio %5.2f  (target <= %.0fx: %s)\n", what, seconds, peer,
                peerSeconds, ratio, target, ratio <= target ? "met" : "MISSED");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 5 && std::string(argv[1]) == "--hold-page") return holdPage(argv[2], argv[3], argv[4]);
    if (argc == 3 && std::string(argv[1]) == "--hold-file") return holdFile(argv[2]);

    const fs::path dir = benchFolder();
    const fs::path big = dir / "tabvane-paged-bench.csv";
    const fs::path copy = dir / "tabvane-paged-bench-copy.csv";
    const fs::path alone = dir / "tabvane-paged-bench-page.csv";
    const RemovedAtEnd cleanup{{big, copy, alone}};

    const int64_t bytes = envInteger("TABVANE_BENCH_PAGED_MB", 2200) * 1000000;
    int64_t lines = 0;
    std::printf("generating %.0f MB in %s ...\n", bytes / kMB, big.string().c_str());
    if (!generate(big, bytes, lines)) {
        std::fprintf(stderr, "cannot write %s\n", big.string().c_str());
        return 1;
    }
    const int64_t size = static_cast<int64_t>(fs::file_size(big));
    std::printf("%lld lines, %.0f MB\n\n", static_cast<long long>(lines), size / kMB);
    const std::u16string path = big.u16string();

    // The peers first read the file once more, so that every contender finds it in the page cache.
    shell("cat " + quoted(big) + " > /dev/null");
    auto wcLines = [&] { shell("wc -l " + quoted(big) + " > /dev/null"); };

    RecordCounter counter(nullptr);  // the counter's own "Spend:" line is not ours to print
    double count = 0, wc = 0;
    timePair(
        kRuns,
        [&] {
            counter.start(path, [](int64_t, bool) {});
            counter.join();
        },
        wcLines, count, wc);
    const int64_t counted = counter.result() ? counter.result()->records : -1;
    if (counted != lines) {
        std::fprintf(stderr, "the count found %lld records, not %lld\n", static_cast<long long>(counted),
                     static_cast<long long>(lines));
        return 1;
    }

    const int64_t lastStart = lines - kPageRows + 1;
    // Cold: nothing known of the file. Then with the count's findings: its encoding, and the record
    // starts it passed (as the program opens a page after its dialog counted the file).
    PageLocation coldWhere;
    bool loaded = true;
    double openCold = 0, wcCold = 0;
    timePair(
        kRuns,
        [&] {
            Table cold;
            loaded = loadPage(cold, path, u',', true, lastStart, kPageRows, coldWhere) && loaded;
        },
        wcLines, openCold, wcCold);
    Table model;
    PageLocation where;
    double open = 0, wcAfter = 0;
    timePair(
        kRuns,
        [&] {
            model.clear();
            loaded = loadPage(model, path, u',', true, lastStart, kPageRows, where, counter.result()->encoding,
                              &counter.result()->marks) &&
                     loaded;
        },
        wcLines, open, wcAfter);
    if (!loaded || model.rowCount() != kPageRows + 2 || where.startOffset != coldWhere.startOffset ||
        where.endOffset != coldWhere.endOffset) {
        std::fprintf(stderr, "the last page did not open whole, or not at the same place both ways\n");
        return 1;
    }

    model.setText(kPageRows / 2, 2, u"edited");
    bool saved = true;
    double save = 0, cp = 0;
    // Each writer starts with nothing waiting to go to disk, so that neither is held back by the
    // write-back of what came before it (the generated file, the other writer's copy). Saving the
    // same page again writes the same bytes, and the page's place is kept up to date by each save.
    timePair(
        kRuns,
        [&] {
            saved = savePage(model, path, false, where) && saved;
        },
        [&] { shell("cp " + quoted(big) + " " + quoted(copy)); }, save, cp,
        [&] {
            std::error_code ignored;
            fs::remove(copy, ignored);
            shell("sync");
        });
    if (!saved) {
        std::fprintf(stderr, "the page could not be saved\n");
        return 1;
    }

    // The same rows as a file of their own, header included, opened whole by a fresh process.
    if (!writeDelimited(model, alone.u16string(), u',')) return 1;
    const int64_t pageMemory =
        childFigure("--hold-page " + quoted(big) + " " + std::to_string(lastStart) + " " + std::to_string(kPageRows));
    const int64_t fileMemory = childFigure("--hold-file " + quoted(alone));

    row("count the records (background worker)", count, "wc -l", wc, 2);
    row("open the last page, cold", openCold, "wc -l", wcCold, 2);
    row("open the last page after the count", open, "wc -l", wcAfter, 2);
    row("save an edited page in place", save, "cp", cp, 2);
    if (pageMemory > 0 && fileMemory > 0) {
        const double ratio = static_cast<double>(pageMemory) / static_cast<double>(fileMemory);
        std::printf("%-44s %8.1f MB  %-10s %8.1f MB  ratio %5.2f  (target < 2x: %s)\n",
                    "peak memory with the last page open", pageMemory / kMB, "own file", fileMemory / kMB, ratio,
                    ratio < 2 ? "met" : "MISSED");
    } else {
        std::fprintf(stderr, "the memory of the page could not be measured\n");
        return 1;
    }
    return 0;
}
