#pragma once
// Replace all over a delimited file, written to another (or the same) file record by record without
// making a table of it: the same fields, texts, matcher and replacements as a replace all over the
// opened table, and the same bytes as that table's save, with far less time and memory.
#include "operations/FindReplace.h"

#include <cstddef>
#include <optional>
#include <string>

struct ReplaceInFileOptions {
    // 1 works on the calling thread only; 0 takes a helper thread for the second half of a big
    // file on a machine with two cores or more; 2 takes one for any file with a record boundary
    // past its middle, however small (tests compare both ways). The outcome and bytes are the same.
    int threads = 0;
    // When not 0, the input and record buffers hold that many bytes, so that tests can put buffer
    // boundaries anywhere.
    size_t bufferUnits = 0;
};

// What replaceAll gives on the table that opening `in` makes, once the table has been saved to
// `out` (which then holds exactly what that save writes); or nothing, with `out` untouched, when
// this cannot tell it for sure: a file that is not 8-bit delimited text or cannot be read or
// written, a target that would get another separator or encoding, a find text that is empty or not
// a regular expression, a regular expression that could give up, and the like. The table's way
// then tells.
std::optional<FindOutcome> replaceAllInFile(const std::u16string& in, const std::u16string& out,
                                            const FindOptions& options, const ReplaceInFileOptions& how = {});
