#pragma once
// What every verb of tabvane-cli shares: output lines, failure messages, opening the input and
// saving the output.
#include "commands/Selection.h"
#include "files/FileFailure.h"

#include <cstdio>
#include <optional>
#include <string>

class Table;
struct TextSaveChoice;

// One line on standard output.
void printLine(const std::string& line);
// Each row of the table as one JSON array of [kind,"text"] per cell.
void printRows(const Table& model);
// "tabvane-cli: SUBJECT: REASON" on standard error; returns the exit code 1. The subject is the
// file or the option at fault.
int fail(const std::u16string& subject, const std::string& reason);
// Opens a table file the way the program does; false with the reason when it cannot. A delimited
// file's count writes its "Spend: <ms>" line to timingOutput (null: nowhere); standard output
// carries the data.
bool openInput(Table& model, const std::u16string& path, std::string& reason, FILE* timingOutput = stderr);
// Saves the table by the path's file type the way the program does; false with the reason when it
// cannot (a failure the writer throws included). The English reason is always filled in, the
// Chinese one only when the writer said more than that it failed.
// With a choice, a delimited file is written in the chosen encoding and separator.
bool saveOutput(Table& model, const std::u16string& path, FileFailure& reason,
                const TextSaveChoice* choice = nullptr);
// "R1,C1,R2,C2": the first row and column and the last row and column of a block; none when the text
// is not four integers.
std::optional<Selection> parseSelection(const std::u16string& text);
