#pragma once
// The decisions of the split dialog: the path it proposes and the checks of its OK button.
#include <cstdint>
#include <string>
#include <string_view>

// The current path as a .csv or .txt path: a path of any other type gets ".csv" in place of its
// extension (or after it, when it has none).
std::u16string proposedSplitPath(const std::u16string& currentPath);

// Which field a refusal is about, so that the dialog can put the focus there.
enum class SplitField { None, Rows, Parts, Path };

struct SplitInput {
    std::u16string refusal;  // empty when accepted
    SplitField field = SplitField::None;
    int64_t number = 0;
};

SplitInput checkSplitInput(bool byRows, std::u16string_view rowsText, std::u16string_view partsText,
                           std::u16string_view path);
