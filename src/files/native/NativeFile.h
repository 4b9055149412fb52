#pragma once
// The native table file: the 496-byte header, every row's records as they are in memory, then the
// text pool as (key, length, stored bytes) entries.
#include <cstdint>
#include <cstdio>
#include <string>

class Table;

// Both stop when the user asks (see WorkStop): a stopped write leaves the file as it was, a stopped
// read fails and leaves the table empty.
bool writeNativeFile(Table& model, const std::u16string& path);
bool readNativeFile(Table& model, const std::u16string& path);
// readNativeFile() from a file already open for binary reading, fileBytes long. Nothing in it is trusted: a
// damaged file fails and leaves the table empty.
bool readNativeStream(Table& model, FILE* file, int64_t fileBytes);
