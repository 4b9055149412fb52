#pragma once
// Adds the rows of another table file below the table's rows.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

class Table;

// Appends the file's records (a delimited file, a workbook's first sheet) or rows (a native file).
// When the table's row 1 is not blank and the file's first record or row is the same again, that
// repeated header is skipped. Texts of a native file are re-interned, so keys that collide with the
// table's own still show the file's texts. Progress runs from progressFrom to progressTo. False
// when the file cannot be opened or read, or the table would pass the largest row count; the table
// is then as it was, except after a native file found damaged part-way (its rows so far stay). A
// delimited file's count writes "Spend: <ms>" to timingOutput (null: nowhere).
bool appendFile(Table& model, const std::u16string& path, int64_t progressFrom, int64_t progressTo,
                FILE* timingOutput = stdout);

// Appends each file in turn, sharing progress 0…99 between them; returns the paths that failed.
std::vector<std::u16string> appendFiles(Table& model, const std::vector<std::u16string>& paths,
                                        FILE* timingOutput = stdout);

// The message for the files that could not be appended: "打开文件失败：" and the path of a single
// chosen file, or of each failed one of several followed by ";".
std::u16string appendFailureMessage(const std::vector<std::u16string>& failed, size_t chosen);
