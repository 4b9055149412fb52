#pragma once
// The crash-recovery journal on disk: a header, then framed records (length, CRC-32, type, payload).
// The first record says what the table started from; the others are the steps taken since. A record
// cut short by a crash, or damaged, ends the journal: nothing from it on is ever replayed.
#include "files/delimited/EncodingDetection.h"
#include "platform/FileIdentity.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

enum class JournalRecord : uint8_t {
    Base = 1,     // what the table started from (always the first record)
    Command = 2,  // a command as describeCommand gives it
    Undo = 3,
    Redo = 4,
    Append = 5,   // files appended below the table (which also clears the history)
};

// What the table started from, and the document's file that a save writes. A base with a page size
// stands for a page (also once a snapshot has taken its place).
struct JournalBase {
    enum class Kind : uint8_t {
        File = 0,      // the document's file, read whole
        Page = 1,      // a page of the document's file
        NewTable = 2,  // a new table of rows × cols (path empty until it is saved)
        Snapshot = 3,  // the table written to snapshotPath in the program's own format
    };
    Kind kind = Kind::NewTable;
    std::u16string path;
    std::optional<FileIdentity> identity;  // of the file at path, when the journal began
    int32_t rows = 0;
    int32_t cols = 0;
    // A page: which records of the file, read how.
    bool keepHeader = true;
    int64_t startRow = 1;
    int64_t pageSize = 0;
    int64_t totalRows = 0;
    bool counted = false;
    std::optional<SourceEncoding> encoding;
    int64_t pageStart = 0;  // where the page's records lie in the file
    int64_t pageEnd = 0;
    char16_t separator = u'\t';
    std::u16string snapshotPath;

    bool operator==(const JournalBase&) const = default;
};

// A file appended below the table, as it was when it was appended.
struct AppendedFile {
    std::u16string path;
    std::optional<FileIdentity> identity;

    bool operator==(const AppendedFile&) const = default;
};

// The bytes every journal starts with.
std::string_view journalHeader();

std::string encodeBase(const JournalBase& base);
bool decodeBase(std::string_view payload, JournalBase& base);
std::string encodeAppend(const std::vector<AppendedFile>& files);
bool decodeAppend(std::string_view payload, std::vector<AppendedFile>& files);

// One record with its frame, ready to be appended to the file.
std::string frameRecord(JournalRecord type, std::string_view payload);

struct JournalStep {
    JournalRecord type;
    std::string payload;
};

struct ParsedJournal {
    JournalBase base;
    std::vector<JournalStep> steps;
    bool torn = false;  // bytes after the last whole record were left out
};

// False when the bytes are no journal or hold no whole base record.
bool parseJournal(std::string_view bytes, ParsedJournal& journal);
