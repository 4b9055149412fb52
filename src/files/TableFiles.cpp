// Choosing the native, workbook or delimited reader and writer by a path's file kind.
#include "files/TableFiles.h"

#include "files/FileKind.h"
#include "files/SafeFile.h"
#include "files/delimited/DelimitedReader.h"
#include "files/delimited/DelimitedWriter.h"
#include "files/native/NativeFile.h"
#include "files/workbook/WorkbookAccess.h"
#include "model/LongWork.h"
#include "model/Table.h"

bool openTableFile(Table& model, const std::u16string& path, FileFailure* reason, FILE* timingOutput) {
    LongWork work(model);  // a stop raised while a workbook loads, before its import starts, counts too
    switch (FileKind kind = fileKind(path)) {
        case FileKindNative: return readNativeFile(model, path);
        case FileKindWorkbook: {
            WorkbookAccess access(model, path, true);
            return importWorkbook(access, reason);
        }
        default: {
            DelimitedReadOptions options;
            options.timingOutput = timingOutput;
            return readDelimited(model, path, separatorFor(kind), options);
        }
    }
}

namespace {
bool writeTableFile(Table& model, const std::u16string& path, FileFailure* reason) {
    switch (FileKind kind = fileKind(path)) {
        case FileKindNative: return writeNativeFile(model, path);
        case FileKindWorkbook: {
            WorkbookAccess access(model, path, false);
            return exportWorkbook(access, reason);
        }
        default: {
            const char16_t separator = separatorForSave(model.textFormat(), kind);
            if (!writeDelimited(model, path, separator)) return false;
            TextFileFormat format = model.textFormat();
            format.kindSeparator = separatorFor(kind);
            model.setTextFormat(format);
            return true;
        }
    }
}
}  // namespace

bool saveTableFile(Table& model, const std::u16string& path, FileFailure* reason) {
    LongWork work(model);
    if (writeTableFile(model, path, reason)) return true;
    // A writer that was refused its target says so only by failing.
    if (reason && !reason->known()) *reason = saveRefusal(path);
    return false;
}

char16_t separatorForSave(const TextFileFormat& format, FileKind kind) {
    const char16_t separator = separatorFor(kind);
    // A file of the same kind keeps the separator its text was read with (a ";" file named ".csv").
    return format.separator != 0 && format.kindSeparator == separator ? format.separator : separator;
}
