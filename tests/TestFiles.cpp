// The tests' conversions between UTF-8 and UTF-16 texts.
#include "TestFiles.h"

#include "platform/Utf.h"

std::u16string u16(const std::string& utf8) { return utf8ToUtf16(utf8); }
std::string u8(const std::u16string& text) { return utf16ToUtf8(text); }
