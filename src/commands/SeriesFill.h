#pragma once
// The Ctrl series fill: each cell of a filled block gets the typed value plus its offset in the
// block, (row - first row) + (column - first column).
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// A text around its last run of decimal digits.
struct SeriesParts {
    std::u16string_view prefix;
    uint64_t number = 0;
    std::u16string_view suffix;
};

// No series when the text has no digit, or its last run of digits does not fit a signed 64-bit
// number (more than 19 digits, or 19 that read above 9223372036854775807).
std::optional<SeriesParts> seriesSplit(std::u16string_view text);

// prefix + the number plus offset in decimal, without leading zeros + suffix.
std::u16string seriesText(const SeriesParts& parts, int64_t offset);

// value + offset, held at the largest integer instead of wrapping past it.
int64_t seriesInteger(int64_t value, int64_t offset);
