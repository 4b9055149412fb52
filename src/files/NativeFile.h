#pragma once
// The native table file: the 496-byte header, every row's records as they are in memory, then the
// text pool as (key, length, stored bytes) entries.
#include <string>

class CDataCore;

bool write(CDataCore& model, const std::u16string& path);
bool read(CDataCore& model, const std::u16string& path);
