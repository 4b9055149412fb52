#pragma once
// Opening and saving a whole table with the reader or writer its file's name calls for.
#include "files/FileFailure.h"
#include "files/FileKind.h"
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
// The separator a delimited file of `kind` is saved with: the one the table's text was read with
// when that file was of the same kind, else the kind's own.
char16_t separatorForSave(const TextFileFormat& format, FileKind kind);
