#pragma once
#include <string>

class CDataCore;

// Replaces the table with a delimited text file; false (table untouched) when it cannot be opened.
bool readDelimited(CDataCore& model, const std::u16string& path, char16_t separator);
