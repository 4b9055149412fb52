// The keywords, functions and style colours of the expression language, C and Python.
#include "editor/ScriptKeywords.h"

#include <initializer_list>
#include <utility>

namespace {

// Builds one colour table per script language, in which literal words and style keys sit side by
// side. A renderer turns each token into a key, either the token's own text or a style key, and
// asks the table for that key's colour. The filling is done in makeTable; the make functions
// supply the word lists and the style keys their language needs beyond the shared ones.
// ScriptKeywordTables runs them as member initialisers and hands out the table for a language.
constexpr uint32_t kKeywordColour = rgb(0, 0, 255);
// C and Python also give this colour to kStyleFunction, so a call to an unlisted Python function
// looks like one to a listed function.
constexpr uint32_t kFunctionColour = rgb(163, 21, 21);

using Words = std::initializer_list<std::u16string_view>;
using Styles = std::initializer_list<std::pair<std::u16string_view, uint32_t>>;

// Every language's table has the keywords, the functions, the style keys all languages share and
// its own further style keys.
KeywordTable makeTable(Words keywords, Words functions, Styles ownStyles) {
    KeywordTable table;
    for (auto word : keywords) table.set(word, kKeywordColour);
    for (auto word : functions) table.set(word, kFunctionColour);
    constexpr uint32_t black = rgb(0, 0, 0);
    for (auto key : {kStyleDefault, kStyleSymbol, kStyleNumber}) table.set(key, black);
    table.set(kStyleString, rgb(111, 0, 138));
    table.set(kStyleComment, rgb(0, 128, 0));
    table.set(kStyleVar, rgb(0, 0, 128));
    for (auto [key, colour] : ownStyles) table.set(key, colour);
    return table;
}

}  // namespace

// Names in this language run on over dots, so x.get is looked up as one name and does not match
// the entry for get. The table sets no colour for kStyleFunction or kStyleStruct; a renderer that
// returns those keys for it needs them added to the last list.
KeywordTable makeExprtkKeywords() {
    return makeTable(
        {u"var", u"null", u"true", u"false", u"and", u"mand", u"mor", u"nand", u"nor", u"not", u"or",
         u"xor", u"xnor", u"in", u"like", u"ilike", u"if", u"else", u"switch", u"while", u"repeat",
         u"until", u"for", u"break", u"continue", u"return", u"case", u"default"},
        {u"abs", u"avg", u"ceil", u"clamp", u"equal", u"erf", u"erfc", u"exp", u"expm1", u"floor",
         u"frac", u"hypot", u"iclamp", u"inrange", u"log", u"log10", u"log1p", u"log2", u"logn", u"max",
         u"min", u"mul", u"ncdf", u"nequal", u"pow", u"root", u"round", u"roundn", u"sgn", u"sqrt",
         u"sum", u"swap", u"trunc", u"acos", u"acosh", u"asin", u"asinh", u"atan", u"atan2", u"atanh",
         u"cos", u"cosh", u"cot", u"csc", u"sec", u"sin", u"sinc", u"sinh", u"tan", u"tanh",
         u"deg2rad", u"deg2grad", u"rad2deg", u"grad2deg", u"to_string", u"to_number", u"to_upper",
         u"to_lower", u"get_", u"set_", u"set_progress", u"get", u"set", u"save", u"get_tick_count",
         u"sleep", u"save_as", u"get_row_count", u"get_col_count", u"resize"},
        {{kStyleGridDataVar, rgb(17, 85, 204)}, {kStyleGridStrVar, rgb(179, 69, 0)}});
}

// "#" can stand among the words because it is an operator character in C and operator runs are
// looked up too. The whole run is the key, so "#" finds this entry but "##" is looked up as "##".
KeywordTable makeCKeywords() {
    return makeTable(
        {u"#", u"this", u"ifndef", u"ifdef", u"define", u"endif", u"pragma", u"comment", u"warning",
         u"lib", u"disable", u"wchar_t", u"include", u"asm", u"auto", u"int", u"double", u"long",
         u"char", u"float", u"short", u"signed", u"unsigned", u"struct", u"union", u"enum", u"static",
         u"switch", u"case", u"default", u"break", u"register", u"const", u"volatile", u"typedef",
         u"extern", u"return", u"void", u"continue", u"do", u"while", u"if", u"else", u"for", u"goto",
         u"sizeof", u"main", u"NULL", u"WinMain", u"memcpy", u"malloc", u"realloc", u"free", u"wcscmp",
         u"wcsicmp", u"wcslen", u"memset", u"strcpy", u"strcat", u"strlen", u"strstr", u"strchr",
         u"wcsstr", u"wcschr", u"wcstok", u"strtok", u"strdup", u"wcsdup", u"GetTickCount"},
        {u"Sleep", u"L", u"S", u"strtod", u"atoi", u"itoa", u"MessageBox", u"printf", u"sprintf", u"get",
         u"set", u"get_", u"set_", u"save", u"set_progress", u"save_as", u"get_row_count",
         u"get_col_count", u"resize", u"get_tick_count"},
        {{kStyleFunction, kFunctionColour}, {kStyleStruct, rgb(0, 0, 255)}, {kStyleDefine, rgb(111, 0, 138)}});
}

// PythonRender returns kStyleStruct and kStyleFunction for names after class and def before it
// looks at these words, so both keys need a colour here.
KeywordTable makePyKeywords() {
    return makeTable(
        {u"False", u"None", u"True", u"and", u"as", u"assert", u"break", u"class", u"continue", u"def",
         u"del", u"elif", u"else", u"except", u"finally", u"for", u"from", u"global", u"if", u"import",
         u"in", u"is", u"lambda", u"nonlocal", u"not", u"or", u"pass", u"raise", u"return", u"try",
         u"while", u"with", u"yield", u"Tabvane"},
        {u"get_", u"set_", u"set_progress", u"get", u"set", u"save", u"get_tick_count", u"sleep",
         u"save_as", u"get_row_count", u"get_col_count", u"resize"},
        {{kStyleFunction, kFunctionColour}, {kStyleStruct, rgb(0, 0, 255)}});
}

KeywordTable& ScriptKeywordTables::of(ScriptLanguage language) {
    switch (language) {
    case ScriptLanguage::Exprtk: return exprtk;
    case ScriptLanguage::C: return c;
    case ScriptLanguage::Python: break;
    }
    // Python, and a value outside the enumeration, end here, which matches the fallback in
    // makeScriptRender.
    return python;
}
