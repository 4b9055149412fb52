#pragma once
// Counting find's matches in a delimited file record by record, without making a table of it: the
// same fields, classes, texts and matcher as a count over the opened table, in the same order, for
// the same result with far less time and memory.
#include "operations/FindReplace.h"

#include <cstddef>
#include <optional>
#include <string>

struct CountInFileOptions {
    // 1 counts on the calling thread only; 0 takes a helper thread for the second half of a big
    // file on a machine with two cores or more; 2 takes one for any file with a record boundary
    // past its middle, however small (tests compare both ways). The count is the same.
    int threads = 0;
    // When not 0, the input and record buffers hold that many bytes, so that tests can put buffer
    // boundaries anywhere.
    size_t bufferUnits = 0;
};

// What countMatches gives on the table that opening `path` makes, or nothing when this cannot tell
// it for sure: a file that is not 8-bit delimited text or cannot be read, a find text that is
// empty or not a regular expression, a file too big for a table, or a regular expression that gave
// up where the table's order of looking could have let it finish.
std::optional<FindOutcome> countMatchesInFile(const std::u16string& path, const FindOptions& options,
                                              const CountInFileOptions& how = {});
