#pragma once
// The order of texts by their UTF-16 code units (as unsigned numbers, a text before every longer
// text it begins; case counts, no locale): for the sort and for the filter's value list.
#include "model/CellRecord.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class LongWork;
class Table;

// For distinct text keys of the model's pool, the rank of each key's text: 0 for an empty text
// (or key 0), 1 for the smallest non-empty text, and one rank shared by equal texts.
// With a work given, each text read and each text put in its place is a step of it; after a stop
// the result means nothing.
std::vector<uint32_t> rankTexts(const Table& model, const std::vector<TextKey>& keys, LongWork* work = nullptr);

// The positions of keys (indices into it) in the order of their texts; equal texts keep the order
// in which keys names them, so a list given in row order comes out with ties in row order.
std::vector<uint32_t> textOrder(const Table& model, const std::vector<TextKey>& keys, LongWork* work = nullptr);
// The steps rankTexts and textOrder take for n keys.
inline int64_t textOrderSteps(size_t n) { return 2 * int64_t(n); }
