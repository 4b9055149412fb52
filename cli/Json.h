#pragma once
// Just enough JSON for the command-line tool's output lines.
#include <string>
#include <string_view>

// Appends text as a JSON string literal (UTF-8, with the escapes JSON requires).
void appendJsonString(std::u16string_view text, std::string& out);
