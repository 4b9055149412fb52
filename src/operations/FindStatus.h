#pragma once
// The result texts of find and replace, shown in the status line of the visible dialog.
#include <cstdint>
#include <string>
#include <string_view>

std::u16string foundStatus();
std::u16string notFoundStatus(std::u16string_view findText);
std::u16string countStatus(int64_t matches);
std::u16string replacedStatus(int64_t replaced);
std::u16string replaceNotFoundStatus(std::u16string_view findText);
std::u16string replaceAllStatus(int64_t replaced);
// The user stopped a replace all before it changed anything.
std::u16string replaceAllStoppedStatus();
// A regular expression that does not compile, or that gave up on a cell: nothing was changed.
std::u16string badPatternStatus(std::u16string_view findText);
std::u16string tooComplexStatus(std::u16string_view findText);
