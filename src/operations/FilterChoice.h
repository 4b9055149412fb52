#pragma once
// OK in the filter pop-up: the rows of the unchecked values become this column's hidden rows.
#include "operations/ApplyFilter.h"
#include "operations/FilterValues.h"

#include <memory>
#include <vector>

// collected: the items as collectValues gave them when the pop-up opened; shown: the list now, with
// the user's checks. A value is unchecked when the user unchecked it or the condition removed it.
// Null while the table is locked or when the user stopped it while it looked through the rows; an
// empty command when nothing changes or the column has no filter any more.
std::unique_ptr<ApplyFilter> applyFilterChoice(Table& model, const Selection& selection, int32_t headerRow,
                                                 int32_t column, const std::vector<ValueItem>& collected,
                                                 const std::vector<ValueItem>& shown);
