#pragma once
// Spreadsheet column letters: A … Z, AA … AZ, BA … for the columns 1, 2, 3 …
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The letters of column col ≥ 1; empty for a smaller number.
std::u16string columnLetters(int32_t col);

// The column that letters name, in either case; none when they are empty, hold anything but the
// letters A–Z and a–z, or name a column beyond the largest int32_t.
std::optional<int32_t> columnOfLetters(std::u16string_view letters);
std::optional<int32_t> columnOfLetters(std::string_view letters);
