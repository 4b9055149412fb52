#pragma once
// The table operations of tabvane-cli: sort, dedupe, replace and count on a file, and
// diff of two files.
//
//   sort IN OUT --column C[:asc|:desc] [--column …] [--descending] → {"rowsSorted":N}
//        (up to three keys, the first deciding first; --descending for the keys without a direction)
//   dedupe IN OUT --columns C1,C2,… [--header] [--match-case]   → {"deleted":D,"kept":K}
//   replace IN OUT --find TEXT --replace TEXT [--mode normal|extended|regex] [--whole-cell] [--match-case]
//                                                               → {"replaced":N}
//   count IN --find TEXT [--mode …] [--whole-cell] [--match-case] → {"matches":N}
//   diff A B [--key C1,C2,…]    → one line per difference, then {"rowsChanged":…,"cellsChanged":…}
//                                 exit 0 when equal, 1 when they differ, 2 on trouble
//
// Columns are numbers from 1 or letters (A, B, …, AA, …). Each verb runs the operation over the
// whole table as the program's command does and writes OUT by its extension.
#include <cstdint>
#include <string>
#include <vector>

class Table;

bool isOperationVerb(const std::u16string& verb);
// `args` start with the verb; returns the exit code.
int runOperation(const std::vector<std::u16string>& args);
// A column given as a number from 1 or as letters that lies inside the table; false, after a failure
// line naming the option, when it is none.
bool tableColumn(const Table& model, const std::u16string& option, const std::u16string& text, int32_t& column);
