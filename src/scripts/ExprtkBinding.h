#pragma once
// Runs one expression-language cell: finds the cell names in the script, binds them as variables to
// the cells' values, compiles and evaluates the script with the ExprTk engine, reports the compile
// errors and writes back into its cell every cell variable whose value the script changed (nothing
// when the script does not compile).
#include "scripts/ScriptContexts.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// A cell name found in a script: letters, digits and, for a text variable, an underscore (A1, b7,
// AA10_).
struct CellReference {
    bool text = false;  // followed by an underscore: a text variable
    std::string name;   // as written, with the underscore of a text variable
    int32_t row = 0;    // the digits as a decimal number
    int32_t column = 0; // the letters as a column number: A = 1 … Z = 26, AA = 27, …
};

// References whose row is below this and whose column is below kMaxReferenceColumn are kept.
inline constexpr int32_t kMaxReferenceRow = 30000000;
inline constexpr int32_t kMaxReferenceColumn = 100000;

// One pass over the script, skipping comments ("#", "//", "/* */") and string literals in single
// quotes. A name may start inside a longer identifier or right after a digit: 1e5 holds e5.
std::vector<CellReference> scanCellReferences(std::string_view script);

// Runs the script (ANSI code page) in the context; the runner has emptied its error text.
void runExprtkScript(ExprtkContext& context, const std::string& script);
