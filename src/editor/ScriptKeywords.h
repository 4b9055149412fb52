#pragma once
// The keyword tables of the three script languages, filled with their keywords (blue), known
// functions (dark red) and style-key colours.
#include "editor/KeywordTable.h"
#include "editor/ScriptLanguage.h"

KeywordTable makeExprtkKeywords();
KeywordTable makeCKeywords();
KeywordTable makePyKeywords();

// One table per language, as the text editor and the grid each own them.
struct ScriptKeywordTables {
    KeywordTable exprtk = makeExprtkKeywords();
    KeywordTable c = makeCKeywords();
    KeywordTable python = makePyKeywords();

    KeywordTable& of(ScriptLanguage language);
};
