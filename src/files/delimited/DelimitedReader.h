#pragma once
// Reading a delimited text file into the table.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "files/delimited/EncodingDetection.h"
#include "model/TextFileFormat.h"
#include "platform/FileIdentity.h"

#include <optional>

class Table;
class RecordSource;

// Replaces the table with a delimited text file and records the file's encoding and line ends in
// the model. False when it cannot be opened or holds more records than a table has rows (the
// table untouched either way), or has a record with more fields than a table has columns (the
// table left empty), or when the user stopped it (see WorkStop; the table untouched while the file
// is counted, empty once the rows were being read). bufferUnits, when not 0, sets the input and
// record buffers to that many units of the file, so that tests and the fuzzer can put buffer
// boundaries anywhere.
bool readDelimited(Table& model, const std::u16string& path, char16_t separator, size_t bufferUnits = 0);
// The text format of a file whose first record the source has just read: its encoding, line ends,
// separator (and the one its kind asked for), quoting and stray last byte.
TextFileFormat textFormatOf(const RecordSource& source, bool finalLineEnd, char16_t kindSeparator);
// The source map of a table being loaded: started once the table has its first size (each row then
// gets its record's place as it is read), and finished once it is loaded, which checks that the
// file did not change meanwhile.
void startSourceMap(Table& model, const std::u16string& path, const std::optional<FileIdentity>& identity);
void noteRecordPlace(Table& model, int32_t row, int64_t start, const RecordSource& source);
void finishSourceMap(Table& model, const std::optional<FileIdentity>& identity);
// Stores the fields of the source's current (raw) record in one row, numbers as numbers.
void storeRecord(Table& model, RecordSource& source, int32_t row, std::u16string& text);

struct DelimitedReadOptions {
    size_t bufferUnits = 0;  // as above
    // 1 reads on the calling thread only. 0 lets the reader take a helper thread for a big 8-bit
    // file on a machine with two cores or more; 2 takes one for any 8-bit file with a record
    // boundary past its middle, however small (tests compare both ways). The table is the same.
    int threads = 0;
    // Where the counting pass writes its "Spend: <ms>" line (null: nowhere).
    FILE* timingOutput = nullptr;
    // UTF-8 or ANSI for a file without a byte order mark, in place of what its bytes suggest.
    std::optional<SourceEncoding> byteEncoding;
};
bool readDelimited(Table& model, const std::u16string& path, char16_t separator,
                   const DelimitedReadOptions& options);
