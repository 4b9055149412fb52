#pragma once
// Opening and saving a whole table with the reader or writer its file's name calls for.
#include "files/FileFailure.h"
#include "files/FileKind.h"
#include "files/delimited/EncodingDetection.h"
#include "model/TextFileFormat.h"

#include <cstdio>
#include <string>

class Table;

// Reads or writes a whole table with the reader or writer its path calls for. On failure `reason`,
// when given, says why if the reader or writer knows more than that it failed (a workbook whose
// used range needs more memory than the computer has, a table that does not fit a workbook's
// sheet); otherwise it is left empty. Reading a delimited file writes its count's "Spend: <ms>"
// line to timingOutput (null: nowhere). Both stop when the user asks (see WorkStop): a stopped read
// fails, a stopped write leaves the file as it was.
bool openTableFile(Table& model, const std::u16string& path, FileFailure* reason = nullptr,
                   FILE* timingOutput = stdout);
bool saveTableFile(Table& model, const std::u16string& path, FileFailure* reason = nullptr);
// The encoding and separator the user chose for a delimited file, in place of the ones the table
// was read with. Saved with a choice, the file holds no byte copied from the file read unless both
// are that file's own; a chosen ANSI code page that cannot carry every text fails the save (the
// table keeps its own format then).
struct TextSaveChoice {
    TextFileEncoding encoding = TextFileEncoding::Utf8;
    char16_t separator = u',';
};
bool saveTableFile(Table& model, const std::u16string& path, const TextSaveChoice& choice,
                   FileFailure* reason = nullptr);
// Reads a delimited file without a byte order mark as UTF-8 or ANSI, whatever its bytes suggest.
bool openTextFileAs(Table& model, const std::u16string& path, SourceEncoding byteEncoding,
                    FILE* timingOutput = stdout);
// The separator a delimited file of `kind` is saved with: the one the table's text was read with
// when that file was of the same kind, else the kind's own.
char16_t separatorForSave(const TextFileFormat& format, FileKind kind);
