#pragma once
// Find options for the find and replace tests, from UTF-8 texts.
#include "TestFiles.h"
#include "operations/FindOptions.h"

#include <string>

inline FindOptions findOptions(const std::string& find, const std::string& replace, FindMode mode, bool wholeCell,
                               bool matchCase, bool wrap = true) {
    FindOptions o;
    o.findText = u16(find);
    o.replaceText = u16(replace);
    o.mode = mode;
    o.wholeCell = wholeCell;
    o.matchCase = matchCase;
    o.wrap = wrap;
    return o;
}
