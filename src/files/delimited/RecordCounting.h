#pragma once
// Counting and skipping the records of a delimited file without storing them, on the calling
// thread or, for a big 8-bit file, with a helper thread taking the second half.
#include "files/delimited/RecordSource.h"

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>

// Counts the records and leaves the source rewound; writes "Spend: <ms>" to timingOutput (nothing
// when it is null). A line end ends a record; one at the very end of the file starts no further
// record. A file without a byte order mark is checked for UTF-8 on the way, every byte of it, and
// its kind becomes Utf8 or Ansi by that.
int64_t countRecords(RecordSource& source, FILE* timingOutput);
// The same, calling keepCounting with the count so far each time it has passed another `every`
// records (and at the end); a false answer stops the pass early, with the count so far and the
// kind as it was. The source is left rewound either way.
int64_t countRecords(RecordSource& source, int64_t every, const std::function<bool(int64_t)>& keepCounting,
                     FILE* timingOutput);
// countRecords on two threads for an 8-bit text file (path is the file the source opened): a
// helper counts from the first line end past the middle while this thread counts up to it.
// When this thread's pass finds that place inside a quoted section, the helper's count is
// dropped and this thread counts on alone. Otherwise that place is the middleBoundary(). The
// count, the kind and the source's state afterwards are those of countRecords().
int64_t countRecordsInTwoParts(RecordSource& source, const std::u16string& path, FILE* timingOutput);

// Opens `helper` on the file of `source` (path, whose encoding and separator are settled) at the
// first line end past the middle of what lies from `from` on, to read from there; the bytes it
// reads are checked for UTF-8 from there on when checkUtf8. False when no record starts there.
// Whether that place lies outside every quoted section only a read from the start can tell.
bool openAtLineEndPastMiddle(RecordSource& helper, const RecordSource& source, const std::u16string& path,
                             int64_t from, bool checkUtf8);
// Whether a file without a byte order mark read in two parts is UTF-8 text: `first` checked the
// bytes from its start up to where `rest` started (a line end, where no sequence is cut) and
// perhaps a little past it, `rest` every byte from there.
bool partsAreUtf8Text(const Utf8Check& first, const Utf8Check& rest);

// Skips up to n records as raw records, neither stored nor split; returns how many it skipped
// (fewer only at the end of the input).
int64_t skipRecords(RecordSource& source, int64_t n);
// skipRecords on two threads for an 8-bit text file with at least minimumBytes left to read
// (path is the file the source opened): a helper goes through the second half of what is left,
// from the first line end past its middle, noting where every markEvery-th of its records
// starts, while this thread skips up to there. When the records to skip go on past that place,
// this thread seeks to the helper's last note before their end and skips the rest. When that
// place lies inside a quoted section, this thread skips on alone. The records skipped and the
// source's state afterwards, the UTF-8 check's findings included, are those of skipRecords().
inline constexpr int64_t kSkipMarkEvery = 65536;
inline constexpr int64_t kTwoPartSkipBytes = 64 << 20;
int64_t skipRecordsInTwoParts(RecordSource& source, const std::u16string& path, int64_t n,
                              int64_t markEvery = kSkipMarkEvery, int64_t minimumBytes = kTwoPartSkipBytes);
