#include "files/FileKind.h"

#include "files/delimited/DelimitedReader.h"
#include "files/delimited/DelimitedWriter.h"
#include "files/native/NativeFile.h"
#include "files/workbook/WorkbookAccess.h"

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

bool openTableFile(Table& model, const std::u16string& path, FileFailure* reason) {
    switch (FileKind kind = fileKind(path)) {
        case FileKindNative: return readNativeFile(model, path);
        case FileKindWorkbook: {
            WorkbookAccess access(model, path, true);
            return importWorkbook(access, reason);
        }
        default: return readDelimited(model, path, separatorFor(kind));
    }
}

bool saveTableFile(Table& model, const std::u16string& path, FileFailure* reason) {
    switch (FileKind kind = fileKind(path)) {
        case FileKindNative: return writeNativeFile(model, path);
        case FileKindWorkbook: {
            WorkbookAccess access(model, path, false);
            return exportWorkbook(access, reason);
        }
        default: return writeDelimited(model, path, separatorFor(kind));
    }
}
