#include "files/FileKind.h"

namespace {
bool endsWith(const std::u16string& path, std::u16string_view suffix) {
    if (path.size() <= suffix.size()) return false;
    const size_t offset = path.size() - suffix.size();
    for (size_t i = 0; i < suffix.size(); ++i) {
        char16_t c = path[offset + i];
        if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
        if (c != suffix[i]) return false;
    }
    return true;
}
}  // namespace

FileKind fileKind(const std::u16string& path) {
    if (endsWith(path, u".tvd")) return FileKindNative;
    if (endsWith(path, u".csv")) return FileKindCsv;
    if (endsWith(path, u".txt") || endsWith(path, u".text")) return FileKindText;
    if (endsWith(path, u".xls") || endsWith(path, u".xlsx")) return FileKindWorkbook;
    return FileKindOther;
}
