#pragma once
// What the benchmarks that make their own CSV share: numbers written as text, and a file written
// in large blocks under a temporary name, renamed only once it is complete.
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

inline void appendInteger(std::string& out, int64_t value) {
    char digits[24];
    auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    out.append(digits, end);
}

// A decimal with exactly two places, from a whole number of hundredths ("12345.67", "-0.05").
inline void appendHundredths(std::string& out, int64_t hundredths) {
    if (hundredths < 0) {
        out.push_back('-');
        hundredths = -hundredths;
    }
    appendInteger(out, hundredths / 100);
    out.push_back('.');
    out.push_back(static_cast<char>('0' + hundredths / 10 % 10));
    out.push_back(static_cast<char>('0' + hundredths % 10));
}

// Writes `header` and then rows 1 to `rows`, each appended by appendRow(block, id), so that a file
// carrying the final name is always whole.
template <class AppendRow>
bool writeCsvInBlocks(const std::filesystem::path& path, const std::string& header, int64_t rows, AppendRow appendRow) {
    constexpr size_t kBlockBytes = 4u << 20;
    const std::filesystem::path partial = path.string() + ".part";
    std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(partial.c_str(), "wb"), &std::fclose);
    if (!file) return false;
    std::string block = header;
    block.reserve(kBlockBytes + 256);
    bool ok = true;
    for (int64_t id = 1; ok && id <= rows; ++id) {
        appendRow(block, id);
        if (block.size() >= kBlockBytes) {
            ok = std::fwrite(block.data(), 1, block.size(), file.get()) == block.size();
            block.clear();
        }
    }
    ok = ok && std::fwrite(block.data(), 1, block.size(), file.get()) == block.size();
    ok = std::fclose(file.release()) == 0 && ok;
    std::error_code error;
    if (ok) std::filesystem::rename(partial, path, error);
    if (!ok || error) {
        std::filesystem::remove(partial, error);
        return false;
    }
    return true;
}
