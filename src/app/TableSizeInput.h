#pragma once
// The checks of the row and column count dialog.
#include <cstdint>
#include <string>
#include <string_view>

struct TableSizeInput {
    int64_t rows = 0;
    int64_t cols = 0;
    std::u16string refusal;  // the message to show; empty when the sizes are accepted
};

// Reads both fields as decimal integers (text that is not a number counts as 0) and checks them:
// at least 2 rows and 2 columns (the system row and column take one each), at most 32768 columns.
TableSizeInput checkTableSize(std::u16string_view rowsText, std::u16string_view colsText);
