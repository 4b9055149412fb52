#pragma once
// The small rules the grid paints by, kept apart from the drawing so they are checked anywhere.
#include "commands/Selection.h"
#include "model/ColumnLetters.h"

#include <cstdint>
#include <string>

// Header state of a column or row under the selection: 0 normal, 1 wholly selected, 2 touched.
int columnHeaderState(const Selection& s, int32_t col);
int rowHeaderState(const Selection& s, int32_t row);

// A cell's text as the grid draws it: U+0000, which fonts draw as nothing or a blank box, shows as
// U+2400 "␀" so that the character can be seen. Only the drawing sees the symbol; the cell keeps
// its text.
std::u16string shownCellText(std::u16string text);
