// Column numbers to spreadsheet letters and back.
#include "model/ColumnLetters.h"

#include <limits>
#include <type_traits>

namespace {
constexpr int64_t kLetterCount = 26;
// The largest int32_t, held as int64_t so that a running total that has gone past it can still be
// compared.
constexpr int64_t kLargestColumn = std::numeric_limits<int32_t>::max();

// 1 for A or a, … 26 for Z or z; 0 for anything else.
int64_t letterValue(char32_t unit) {
    if (unit >= U'A' && unit <= U'Z') return unit - U'A' + 1;
    if (unit >= U'a' && unit <= U'z') return unit - U'a' + 1;
    return 0;
}

template <typename Unit>
std::optional<int32_t> parseLetters(std::basic_string_view<Unit> letters) {
    if (letters.empty()) return std::nullopt;
    int64_t column = 0;
    for (Unit unit : letters) {
        const int64_t value = letterValue(static_cast<char32_t>(static_cast<std::make_unsigned_t<Unit>>(unit)));
        if (value == 0) return std::nullopt;
        // Base 26 with digits 1 to 26 and no zero: "AB" gives 1, then 1 * 26 + 2 = 28.
        column = column * kLetterCount + value;
        // Checking after every letter keeps the total small enough that the next multiplication
        // can't overflow, however long the text is.
        if (column > kLargestColumn) return std::nullopt;
    }
    return static_cast<int32_t>(column);
}
}  // namespace

std::u16string columnLetters(int32_t col) {
    std::u16string letters;
    // Since no letter stands for 0, rest drops by one before each division: 52 gives 51 % 26 = 25,
    // Z, then 51 / 26 = 1, A: "AZ".
    for (int64_t rest = col; rest > 0; rest = (rest - 1) / kLetterCount)
        letters.insert(letters.begin(), static_cast<char16_t>(u'A' + (rest - 1) % kLetterCount));
    return letters;
}

std::optional<int32_t> columnOfLetters(std::u16string_view letters) { return parseLetters(letters); }

std::optional<int32_t> columnOfLetters(std::string_view letters) { return parseLetters(letters); }
