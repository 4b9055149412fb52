// Identifying a file by its size, modification time and a sample of its bytes.
#include "platform/FileIdentity.h"

#include "platform/Platform.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {
// The head and the tail are read whole (a header row edited in place is the likeliest change), and
// blocks this size at even steps between them.
constexpr int64_t kEndBytes = 65536;
constexpr int64_t kBlockBytes = 4096;
constexpr int64_t kBlocks = 16;
constexpr uint64_t kHashStart = 14695981039346656037ull;  // FNV-1a
constexpr uint64_t kHashFactor = 1099511628211ull;

uint64_t hashBytes(uint64_t hash, const char* bytes, size_t length) {
    for (size_t i = 0; i < length; ++i) hash = (hash ^ static_cast<unsigned char>(bytes[i])) * kHashFactor;
    return hash;
}

// Adds `length` bytes from `offset` to the hash; false when they cannot be read.
bool hashRange(FILE* f, int64_t offset, int64_t length, std::vector<char>& buffer, uint64_t& hash) {
    buffer.resize(static_cast<size_t>(length));
    if (!platform::seekTo(f, offset) || std::fread(buffer.data(), 1, buffer.size(), f) != buffer.size()) return false;
    hash = hashBytes(hash, buffer.data(), buffer.size());
    return true;
}
}  // namespace

std::optional<FileIdentity> identifyFile(const std::u16string& path) {
    FileIdentity identity;
    if (!platform::fileStamp(path, identity.size, identity.modified)) return std::nullopt;
    FILE* f = platform::openFile(path, "rb");
    if (!f) return std::nullopt;
    std::vector<char> buffer;
    uint64_t hash = kHashStart;
    const int64_t size = platform::fileSize(f);
    bool ok = size == identity.size;
    if (ok && size <= 2 * kEndBytes) {
        ok = hashRange(f, 0, size, buffer, hash);
    } else if (ok) {
        ok = hashRange(f, 0, kEndBytes, buffer, hash);
        const int64_t step = (size - 2 * kEndBytes) / (kBlocks + 1);
        for (int64_t i = 1; ok && i <= kBlocks; ++i)
            ok = hashRange(f, kEndBytes + i * step - kBlockBytes / 2, std::min(kBlockBytes, step), buffer, hash);
        ok = ok && hashRange(f, size - kEndBytes, kEndBytes, buffer, hash);
    }
    std::fclose(f);
    if (!ok) return std::nullopt;
    identity.sample = hash;
    return identity;
}
