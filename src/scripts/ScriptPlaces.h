#pragma once
// How the error reports of all three languages name places: a position in the script ("Line 3,
// column 7") and a cell of the table by its letters and number with its row and column ("C2[2,3]").
#include "scripts/ScriptHost.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

struct ScriptPosition {
    int64_t line = 1;    // from 1
    int64_t column = 0;  // from 1; 0 when the engine does not tell
};

// "Line 3" or "Line 3, column 7".
std::string scriptPositionText(const ScriptPosition& position);

// The line and column of a byte offset into a script in its narrow encoding. The column counts
// characters, so that a Chinese character is one column as the editor shows it.
ScriptPosition positionOfOffset(std::string_view script, size_t offset, ScriptEncoding encoding);

// "C2[2,3]" for row 2, column 3; just "[0,3]" where there are no letters and number (row 0,
// column 0 or outside the table's numbering).
std::string cellNameText(int32_t row, int32_t col);
