#pragma once
// The order of texts by their UTF-16 code units (as unsigned numbers, a text before every longer
// text it begins; case counts, no locale): for the sort and for the filter's value list.
#include "model/CellRecord.h"

#include <cstdint>
#include <vector>

class Table;

// For distinct text keys of the model's pool, the rank of each key's text: 0 for an empty text
// (or key 0), 1 for the smallest non-empty text, and one rank shared by equal texts.
std::vector<uint32_t> rankTexts(const Table& model, const std::vector<TextKey>& keys);

// The positions of keys (indices into it) in the order of their texts; equal texts keep the order
// in which keys names them, so a list given in row order comes out with ties in row order.
std::vector<uint32_t> textOrder(const Table& model, const std::vector<TextKey>& keys);
