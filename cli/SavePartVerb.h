#pragma once
// The save-part verb of tabvane-cli: writes only part of a table, as the program's 另存可见行 and
// 另存所选区域 do; the input file stays as it is.
//
//   save-part IN OUT --visible-rows             every row that is not hidden (by a filter or by hand)
//   save-part IN OUT --selection R1,C1,R2,C2    the block from row R1, column C1 to row R2, column C2
//
// The output is written by its own file type's rules, like convert.
#include <string>
#include <vector>

// `args` start with the verb; returns the exit code.
int runSavePart(const std::vector<std::u16string>& args);
