#pragma once
// The failure thrown when the table cannot get memory for its rows. Its text is what the command
// line and the script output report, word for word.
#include <cstddef>
#include <cstdint>
#include <stdexcept>

struct OutOfMemory : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// A row of `bytes` bytes that could not be made: the text names the place (a prefix ending in
// "row-"), the row and the size.
[[noreturn]] void throwRowOutOfMemory(const char* prefix, int64_t row, size_t bytes);
