#pragma once
// What find and replace look for and how; the application keeps one set for its whole run and the
// find and replace dialogs share it.
#include <string>

enum class FindMode : int {
    Normal = 0,    // the text as typed
    Extended = 1,  // backslash escapes \0 \b \f \n \r \t
    Regex = 2,     // an ECMAScript regular expression
};

struct FindOptions {
    std::u16string findText;
    std::u16string replaceText;
    bool wholeCell = false;  // the whole cell must match, not a part of it
    bool matchCase = false;
    bool wrap = true;        // go on from the other end of the table
    FindMode mode = FindMode::Normal;
};
