#pragma once
// The text form of copied and pasted blocks: one line per row, fields separated by tabs, fields
// quoted as in delimited files, lines separated by a single line feed.
#include "commands/Selection.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class LongWork;
class Table;

struct PastedBlock {
    std::vector<std::vector<std::u16string>> lines;  // the fields of each line
    int32_t width = 0;                               // the most fields any line spans (tabs + 1)
};

// The text of the selected block. Whole rows, whole columns and the whole table reach as far as
// the last non-empty cell. Hidden rows are left out; a hidden column leaves an empty field. With
// work, every row of the block is a step of its phase; a stop ends the text early (the caller asks
// work whether it stopped, and then copies nothing).
std::u16string copiedText(const Table& model, const Selection& selection, LongWork* work = nullptr);

// Splits pasted text into lines and fields. A quoted field keeps its line feeds, carriage returns
// and tabs, and a doubled quote inside it is one quote; outside quotes a carriage return ends the
// line's content, and a line ending in a tab has no empty last field. With work, every code unit read
// is a step of its phase; a stop ends the block early (the caller asks work whether it stopped).
PastedBlock parsePastedText(std::u16string_view text, LongWork* work = nullptr);
