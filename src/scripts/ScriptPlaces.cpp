// Naming script positions and table cells in the error reports.
#include "scripts/ScriptPlaces.h"

#include "model/ColumnLetters.h"
#include "platform/Utf.h"

#include <algorithm>

// Turns places into report text: a byte offset becomes a line and column counted from 1, and a
// cell becomes its coordinates, led by letters where it has them.
std::string scriptPositionText(const ScriptPosition& position) {
    std::string text = "Line " + std::to_string(position.line);
    if (position.column > 0) text += ", column " + std::to_string(position.column);
    return text;
}

ScriptPosition positionOfOffset(std::string_view script, size_t offset, ScriptEncoding encoding) {
    // An offset past the end is taken as the end of the script.
    offset = std::min(offset, script.size());
    const std::string_view before = script.substr(0, offset);
    const size_t lineStart = before.rfind('\n') == std::string_view::npos ? 0 : before.rfind('\n') + 1;
    ScriptPosition position;
    position.line = 1 + static_cast<int64_t>(std::count(before.begin(), before.end(), '\n'));
    // Decoded before counting, so a three-byte UTF-8 character adds one column, not three.
    const std::u16string lineBefore = fromScriptText(before.substr(lineStart), encoding);
    position.column = 1 + static_cast<int64_t>(lineBefore.size());
    return position;
}

std::string cellNameText(int32_t row, int32_t col) {
    const std::string coordinates = "[" + std::to_string(row) + "," + std::to_string(col) + "]";
    // Returning here means columnLetters only gets columns from 1.
    if (row < 1 || col < 1) return coordinates;
    return utf16ToUtf8(columnLetters(col)) + std::to_string(row) + coordinates;
}
