#pragma once
// The profile verb of tabvane-cli: the figures the program's column profile shows, as one JSON line.
//
//   profile FILE --column C
//   → {"numbers":N,"texts":T,"empty":E,"distinct":D[,"min":…,"max":…,"mean":…,"median":…,"stddev":…,
//      "histogram":[20 counts]],"top":[{"value":"…","count":K},…]}
//
// The figures of the numbers come only when the column holds a number other than NaN; hidden rows
// are left out; "stddev" is the sample standard deviation.
#include <string>
#include <vector>

// `args` start with the verb; returns the exit code.
int runProfile(const std::vector<std::u16string>& args);
