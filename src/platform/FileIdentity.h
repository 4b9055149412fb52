#pragma once
// What tells that a file is still the one read earlier: its size, its modification time and a
// check of a sample of its bytes (its head, its tail and blocks spread between them). Cheap for a
// file of any size, and it catches the changes another program makes even where the modification
// time is kept or too coarse.
#include <cstdint>
#include <optional>
#include <string>

struct FileIdentity {
    int64_t size = 0;
    int64_t modified = 0;
    uint64_t sample = 0;

    bool operator==(const FileIdentity&) const = default;
};

// The identity of the file at `path` now; nothing when it cannot be read.
std::optional<FileIdentity> identifyFile(const std::u16string& path);
