#pragma once
// Where a syntax renderer starts lexing: the top of the text, or the start of a line further down
// with everything that the lines above hand on to it, so that it lexes only the lines it shows.
#include "editor/CDeclarations.h"
#include "editor/ScriptLexer.h"

#include <cstddef>

// What lexing a line starts from: the string or comment the lines above left open, and in C
// whether an enum body is open.
struct ScriptLineStart {
    ScriptLexer::Carry lexer;
    bool inEnumBody = false;

    bool operator==(const ScriptLineStart&) const = default;
};

struct ScriptResume {
    size_t position = 0;  // the line's first character
    int line = 1;         // its number, from 1
    ScriptLineStart start;
    // C: the names the lines above declared; none at the top of the text.
    const CDeclaredNames* declaredAbove = nullptr;
};
