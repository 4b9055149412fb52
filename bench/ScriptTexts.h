#pragma once
// Large scripts for the editor benchmarks: a little over 1,000,000 UTF-16 units in each language,
// made of one block repeated with its numbers changed, so that every block declares names of its
// own (functions, types, macros, classes) and holds comments and strings, as a real script does.
#include "editor/ScriptLanguage.h"

#include <string>

namespace bench_scripts {

inline constexpr size_t kScriptUnits = 1000000;

inline void appendAscii(std::u16string& text, const std::string& piece) { text.append(piece.begin(), piece.end()); }

inline std::string cBlock(const std::string& n) {
    return "/* block " + n + ": the totals of row " + n + " */\n"
           "#define LIMIT_" + n + " 100\n"
           "struct point_" + n + " { int x; int y; };\n"
           "int area_" + n + "(struct point_" + n + " *p) {\n"
           "\tchar *label = \"row " + n + "\";  // shown in the output\n"
           "\treturn p->x * p->y + get(" + n + ", 2) * LIMIT_" + n + ";\n"
           "}\n";
}

inline std::string pythonBlock(const std::string& n) {
    return "# block " + n + "\n"
           "class Item_" + n + ":\n"
           "\tdef run_" + n + "(self, row):\n"
           "\t\t\"\"\"The totals of row " + n + ".\"\"\"\n"
           "\t\tlabel = 'row " + n + "'\n"
           "\t\treturn get(row, 2) * 3 + " + n + "\n";
}

inline std::string exprtkBlock(const std::string& n) {
    return "// block " + n + "\n"
           "var total_" + n + " := B12 + sum(B1, B2) * " + n + ";\n"
           "if (total_" + n + " > 10) { set(" + n + ", 2, to_string(total_" + n + ")); } # keep it\n"
           "/* the text: */ set_(" + n + ", 3, 'row " + n + "');\n";
}

// The script of a language, whole blocks up to at least kScriptUnits units.
inline std::u16string largeScript(ScriptLanguage language) {
    std::u16string text;
    text.reserve(kScriptUnits + 256);
    for (int i = 0; text.size() < kScriptUnits; ++i) {
        const std::string n = std::to_string(i);
        switch (language) {
        case ScriptLanguage::C: appendAscii(text, cBlock(n)); break;
        case ScriptLanguage::Python: appendAscii(text, pythonBlock(n)); break;
        case ScriptLanguage::Exprtk: appendAscii(text, exprtkBlock(n)); break;
        }
    }
    return text;
}

inline const char* languageName(ScriptLanguage language) {
    switch (language) {
    case ScriptLanguage::C: return "C";
    case ScriptLanguage::Python: return "Python";
    case ScriptLanguage::Exprtk: return "expression";
    }
    return "";
}

// Where the middle keystrokes go: the end of the line at the text's middle.
inline size_t middleLineEnd(const std::u16string& text) {
    const size_t feed = text.find(u'\n', text.size() / 2);
    return feed == std::u16string::npos ? text.size() : feed;
}

}  // namespace bench_scripts
