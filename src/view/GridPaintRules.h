#pragma once
// The small rules the grid paints by, kept apart from the drawing so they are checked anywhere.
#include "commands/Selection.h"
#include "model/ColumnLetters.h"

#include <cstdint>
#include <string>

// Header state of a column or row under the selection: 0 normal, 1 wholly selected, 2 touched.
int columnHeaderState(const Selection& s, int32_t col);
int rowHeaderState(const Selection& s, int32_t row);
