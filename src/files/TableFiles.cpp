// Choosing the native, workbook or delimited reader and writer by a path's file kind.
#include "files/TableFiles.h"

#include "files/FileKind.h"
#include "files/SafeFile.h"
#include "files/delimited/DelimitedReader.h"
#include "files/delimited/DelimitedWriter.h"
#include "files/delimited/TextFormatNames.h"
#include "files/native/NativeFile.h"
#include "files/workbook/WorkbookAccess.h"
#include "model/LongWork.h"
#include "model/Table.h"
#include "platform/Platform.h"
#include "platform/Utf.h"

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

bool openTextFileAs(Table& model, const std::u16string& path, SourceEncoding byteEncoding, FILE* timingOutput) {
    LongWork work(model);
    DelimitedReadOptions options;
    options.timingOutput = timingOutput;
    options.byteEncoding = byteEncoding;
    return readDelimited(model, path, separatorFor(fileKind(path)), options);
}

namespace {
void setAnsiFailure(FileFailure* reason) {
    const std::u16string name = codePageName(platform::ansiCodePage());
    setFailure(reason, "some characters cannot be written in the ANSI code page " + utf16ToUtf8(name),
               u"有字符无法用 ANSI 编码（" + name + u"）保存，请选择 UTF-8 等编码");
}

// Writes the table as delimited text; once written, the table's format takes the separator the
// saved file's kind asks for, as a read of that file would have it.
bool writeText(Table& model, const std::u16string& path, FileKind kind, char16_t separator, AnsiShortfall shortfall,
               FileFailure* reason) {
    bool lacksCharacters = false;
    if (!writeDelimited(model, path, separator, shortfall, &lacksCharacters)) {
        if (lacksCharacters) setAnsiFailure(reason);
        return false;
    }
    TextFileFormat format = model.textFormat();
    format.kindSeparator = separatorFor(kind);
    model.setTextFormat(format);
    return true;
}

// Writes a delimited file with the user's choice of encoding and separator; the table takes them as
// its format once they are written, and keeps its own when they are not.
bool writeChosenText(Table& model, const std::u16string& path, FileKind kind, const TextSaveChoice& choice,
                     FileFailure* reason) {
    const TextFileFormat before = model.textFormat();
    TextFileFormat chosen = before;
    if (chosen.encoding != choice.encoding) chosen.strayByte = -1;  // the odd byte of a UTF-16 file read
    chosen.encoding = choice.encoding;
    chosen.encodingChosen = true;
    model.setTextFormat(chosen);
    const AnsiShortfall shortfall =
        choice.encoding == TextFileEncoding::Ansi ? AnsiShortfall::Fail : AnsiShortfall::WriteUtf8Bom;
    if (writeText(model, path, kind, choice.separator, shortfall, reason)) return true;
    model.setTextFormat(before);
    return false;
}

bool writeTableFile(Table& model, const std::u16string& path, FileFailure* reason) {
    switch (FileKind kind = fileKind(path)) {
        case FileKindNative: return writeNativeFile(model, path);
        case FileKindWorkbook: {
            WorkbookAccess access(model, path, false);
            return exportWorkbook(access, reason);
        }
        default: {
            const char16_t separator = separatorForSave(model.textFormat(), kind);
            const bool chosenAnsi = model.textFormat().encodingChosen && model.textFormat().encoding == TextFileEncoding::Ansi;
            return writeText(model, path, kind, separator, chosenAnsi ? AnsiShortfall::Fail : AnsiShortfall::WriteUtf8Bom,
                             reason);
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

bool saveTableFile(Table& model, const std::u16string& path, const TextSaveChoice& choice, FileFailure* reason) {
    const FileKind kind = fileKind(path);
    if (kind == FileKindNative || kind == FileKindWorkbook) return saveTableFile(model, path, reason);
    LongWork work(model);
    if (writeChosenText(model, path, kind, choice, reason)) return true;
    if (reason && !reason->known()) *reason = saveRefusal(path);
    return false;
}

char16_t separatorForSave(const TextFileFormat& format, FileKind kind) {
    const char16_t separator = separatorFor(kind);
    // A file of the same kind keeps the separator its text was read with (a ";" file named ".csv").
    return format.separator != 0 && format.kindSeparator == separator ? format.separator : separator;
}
