#pragma once
// The backslash escapes of the extended find mode.
#include <string>
#include <string_view>

// The escapes of the extended find mode: \0 \b \f \n \r \t (either case) stand for NUL, backspace,
// form feed, line feed, carriage return and tab; a backslash before any other character stands
// for that character; a backslash at the very end stands for itself.
std::u16string unescapeExtended(std::u16string_view text);
