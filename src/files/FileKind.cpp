// Telling a file's kind from the case-insensitive suffix of its path.
#include "files/FileKind.h"

#include "platform/AsciiCase.h"

namespace {
// A suffix counts only when the path is longer than it: ".csv" alone names no file of that kind.
bool endsWith(const std::u16string& path, std::u16string_view suffix) {
    return path.size() > suffix.size() && endsWithAsciiNoCase(path, suffix);
}
}  // namespace

FileKind fileKind(const std::u16string& path) {
    if (endsWith(path, u".tvd")) return FileKindNative;
    if (endsWith(path, u".csv")) return FileKindCsv;
    if (endsWith(path, u".txt") || endsWith(path, u".text")) return FileKindText;
    if (endsWith(path, u".xls") || endsWith(path, u".xlsx")) return FileKindWorkbook;
    return FileKindOther;
}
