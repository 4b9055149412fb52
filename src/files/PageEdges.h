#pragma once
// Whether a page's place in its file still lines up with the file's records, before the page is
// written back into a file that another program changed since the page was read.
#include "files/FileFailure.h"
#include "model/TextFileFormat.h"

#include <cstdint>
#include <string>

// True when the bytes [start, end) of the file at `path` can still take the page: they lie inside
// the file and each edge is at the file's start, at its end or right after a line end (a line feed
// or a carriage return, in the units of `encoding`). Otherwise false, with the reason in `reason`.
// Edges that fit do not prove that the records between them are the page's: this only keeps a save
// from cutting a record of the changed file in two.
bool pageEdgesFit(const std::u16string& path, int64_t start, int64_t end, TextFileEncoding encoding,
                  FileFailure* reason);
