// Splitting a typed value at its last run of digits and counting it up by a cell's offset.
#include "commands/SeriesFill.h"

#include <charconv>
#include <limits>

namespace {
bool isDigit(char16_t c) { return c >= u'0' && c <= u'9'; }
}  // namespace

std::optional<SeriesParts> seriesSplit(std::u16string_view text) {
    size_t stop = text.size();
    while (stop > 0 && !isDigit(text[stop - 1])) --stop;
    if (stop == 0) return std::nullopt;
    size_t start = stop;
    while (start > 0 && isDigit(text[start - 1])) --start;

    const std::u16string_view run = text.substr(start, stop - start);
    constexpr std::u16string_view kLargest = u"9223372036854775807";
    if (run.size() > kLargest.size()) return std::nullopt;
    if (run.size() == kLargest.size() && run > kLargest) return std::nullopt;

    SeriesParts parts;
    parts.prefix = text.substr(0, start);
    parts.suffix = text.substr(stop);
    for (char16_t c : run) parts.number = parts.number * 10 + (c - u'0');
    return parts;
}

std::u16string seriesText(const SeriesParts& parts, int64_t offset) {
    // The number is at most 2^63 - 1 and the offset far below 2^63, so the sum fits unsigned.
    char digits[24];
    auto end = std::to_chars(digits, digits + sizeof digits, parts.number + static_cast<uint64_t>(offset)).ptr;
    std::u16string text(parts.prefix);
    text.append(digits, end);
    text.append(parts.suffix);
    return text;
}

int64_t seriesInteger(int64_t value, int64_t offset) {
    constexpr int64_t kLargest = std::numeric_limits<int64_t>::max();
    if (offset > 0 && value > kLargest - offset) return kLargest;
    return value + offset;
}
