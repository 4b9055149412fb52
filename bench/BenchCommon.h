#pragma once
// What the benchmarks that time a contender beside a peer share: timing, the best of paired runs,
// settings from the environment, the shell commands that are the peers and the folder of the files.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <system_error>
#include <vector>

inline double timeIt(const std::function<void()>& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Every contender runs `runs` times, each run of one right before the same run of its peer (`before`
// ahead of each), and the best time of each is kept. One run alone misleads on a virtual machine:
// memory left free for a while goes back to the host and is slow to get back, so whichever writer
// runs first after a pause pays for the memory of both.
inline void timePair(int runs, const std::function<void()>& mine, const std::function<void()>& peer, double& mineBest,
                     double& peerBest, const std::function<void()>& before = {}) {
    mineBest = peerBest = 1e30;
    for (int run = 0; run < runs; ++run) {
        if (before) before();
        mineBest = std::min(mineBest, timeIt(mine));
        if (before) before();
        peerBest = std::min(peerBest, timeIt(peer));
    }
}

// A positive whole number from the environment, or the fallback.
inline int64_t envInteger(const char* name, int64_t fallback) {
    const char* text = std::getenv(name);
    if (!text || !*text) return fallback;
    char* end = nullptr;
    const long long value = std::strtoll(text, &end, 10);
    return *end == '\0' && value > 0 ? value : fallback;
}

// A path quoted for the shell.
inline std::string quoted(const std::filesystem::path& path) {
    std::string out = "'";
    for (char c : path.string()) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

// Runs a shell command (the peers); false when it fails.
inline bool shell(const std::string& command) { return std::system(command.c_str()) == 0; }

// The folder for a benchmark's files: TABVANE_BENCH_DIR, else the system's temporary folder.
inline std::filesystem::path benchFolder() {
    const char* text = std::getenv("TABVANE_BENCH_DIR");
    return text && *text ? std::filesystem::path(text) : std::filesystem::temp_directory_path();
}

// Removes the files it names when it goes, however the benchmark ends.
struct RemovedAtEnd {
    std::vector<std::filesystem::path> paths;
    ~RemovedAtEnd() {
        std::error_code ignored;
        for (const std::filesystem::path& p : paths) std::filesystem::remove(p, ignored);
    }
};
