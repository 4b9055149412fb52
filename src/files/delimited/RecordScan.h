#pragma once
// Finding where the records of 8-bit delimited text end without reading them: the scan the count
// and the page skip make over bytes, at the speed of a search for line ends.
#include <cstddef>
#include <cstdint>

// Counts the whole records at the start of [begin, end), at most `limit`, and sets `consumed` to
// the bytes they take, line ends included. Records end as the reader ends them: at a line feed, a
// carriage return or a CR LF pair, except inside a quoted section (one that starts with a quote at
// the start of a field: a record's first byte or the one after a separator), which runs to its
// closing quote, a doubled quote standing for one. A record that the range does not hold whole (its
// end lies past `end`, or a carriage return or a quote is the range's last byte, where the next byte
// decides) is not counted: the caller reads it as the reader does.
int64_t scanRecordEnds(const char* begin, const char* end, unsigned char separator, int64_t limit, size_t& consumed);
