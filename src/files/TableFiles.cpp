// Choosing the native, workbook or delimited reader and writer by a path's file kind.
#include "files/TableFiles.h"

#include "files/FileKind.h"
#include "files/SafeFile.h"
#include "files/delimited/DelimitedReader.h"
#include "files/delimited/DelimitedWriter.h"
#include "files/native/NativeFile.h"
#include "files/workbook/WorkbookAccess.h"

bool openTableFile(Table& model, const std::u16string& path, FileFailure* reason, FILE* timingOutput) {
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
        default: return writeDelimited(model, path, separatorFor(kind));
    }
}
}  // namespace

bool saveTableFile(Table& model, const std::u16string& path, FileFailure* reason) {
    if (writeTableFile(model, path, reason)) return true;
    // A writer that was refused its target says so only by failing.
    if (reason && !reason->known()) *reason = saveRefusal(path);
    return false;
}
