// Save benchmark: what it costs that a save's bytes are on the disk before the file takes the old
// one's place. A file of TABVANE_BENCH_SAVE_MB megabytes (default 200) is saved through
// SafeFileWriter, which flushes it to disk, beside the same bytes written to a temporary file and
// renamed without the flush, each beside `cp` of the file in the same run (the best of
// TABVANE_BENCH_SAVE_RUNS runs each, default 2). The files are made in TABVANE_BENCH_DIR (default
// /tmp) and deleted afterwards; on a file system that lives in memory (tmpfs) the flush costs
// nothing and the figures say so. The exit status is non-zero only when something could not run.

#include "BenchCommon.h"
#include "files/SafeFile.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
constexpr double kMB = 1e6;
constexpr size_t kBlockBytes = 1 << 20;  // what a writer hands over at a time, as the table writers do

// CSV-like lines, so that the bytes are those of a table and not a run of one byte: a block of them
// repeated (the disk is what is measured, and making every line anew would take longer than that).
std::string makeBytes(int64_t bytes) {
    std::string block;
    for (int64_t line = 1; block.size() < kBlockBytes; ++line)
        block += std::to_string(line) + ",name" + std::to_string(line % 9973) + ",city" + std::to_string(line % 977) +
                 "," + std::to_string(line * 37 % 100000) + ".25,plain note\n";
    std::string text;
    text.reserve(static_cast<size_t>(bytes) + block.size());
    while (static_cast<int64_t>(text.size()) < bytes) text += block;
    text.resize(static_cast<size_t>(bytes));
    return text;
}

// A save as SafeFileWriter makes it: flushed to disk, then renamed over the target.
bool durableSave(const fs::path& target, const std::string& bytes) {
    SafeFileWriter out(target.u16string());
    if (!out.open()) return false;
    for (size_t at = 0; at < bytes.size(); at += kBlockBytes)
        if (!out.write(bytes.data() + at, std::min(kBlockBytes, bytes.size() - at))) return false;
    return out.commit();
}

// The same bytes written to a temporary file and renamed over the target, with no flush.
bool plainSave(const fs::path& target, const std::string& bytes) {
    const fs::path temporary = target.string() + ".plain.tmp";
    FILE* out = std::fopen(temporary.c_str(), "wb");
    if (!out) return false;
    bool ok = true;
    for (size_t at = 0; ok && at < bytes.size(); at += kBlockBytes) {
        const size_t length = std::min(kBlockBytes, bytes.size() - at);
        ok = std::fwrite(bytes.data() + at, 1, length, out) == length;
    }
    ok = std::fclose(out) == 0 && ok;
    std::error_code error;
    if (ok) fs::rename(temporary, target, error);
    return ok && !error;
}

void row(const char* what, double seconds, const char* peer, double peerSeconds) {
    std::printf("%-40s %7.2f s   %-12s %7.2f s   ratio %5.2f\n", what, seconds, peer, peerSeconds,
                seconds / peerSeconds);
}

}  // namespace

int main() {
    const int64_t bytes = envInteger("TABVANE_BENCH_SAVE_MB", 200) * 1000000;
    const int runs = static_cast<int>(envInteger("TABVANE_BENCH_SAVE_RUNS", 2));
    const std::string data = makeBytes(bytes);
    const fs::path dir = benchFolder();
    const fs::path source = dir / "tabvane-save-bench.csv";  // what cp copies
    const fs::path saved = dir / "tabvane-save-bench-saved.csv";
    const fs::path copy = dir / "tabvane-save-bench-copy.csv";
    const RemovedAtEnd cleanup{{source, saved, copy}};
    if (!plainSave(source, data)) {
        std::fprintf(stderr, "cannot write %s\n", source.string().c_str());
        return 1;
    }
    shell("cat " + quoted(source) + " > /dev/null");  // cp finds its source in the page cache, as the saves find theirs in memory
    std::printf("saving %.0f MB in %s, best of %d runs\n\n", bytes / kMB, dir.string().c_str(), runs);

    const std::string cp = "cp " + quoted(source) + " " + quoted(copy);
    bool ok = true;
    double durable = 0, cpBesideDurable = 0, plain = 0, cpBesidePlain = 0;
    // Each run starts with nothing left waiting to go to disk from the one before it.
    const auto settle = [] { shell("sync"); };
    const auto copyFile = [&] { ok = shell(cp) && ok; };
    timePair(runs, [&] { ok = durableSave(saved, data) && ok; }, copyFile, durable, cpBesideDurable, settle);
    timePair(runs, [&] { ok = plainSave(saved, data) && ok; }, copyFile, plain, cpBesidePlain, settle);
    if (!ok || fs::file_size(saved) != static_cast<uintmax_t>(bytes)) {
        std::fprintf(stderr, "a save or a copy failed\n");
        return 1;
    }
    row("save, flushed to disk (SafeFileWriter)", durable, "cp", cpBesideDurable);
    row("save, not flushed (write and rename)", plain, "cp", cpBesidePlain);
    std::printf("%-40s %7.2f s   %-12s %7.2f s   ratio %5.2f\n", "what the flush costs", durable, "not flushed", plain,
                durable / plain);
    return 0;
}
