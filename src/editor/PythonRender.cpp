// The Python renderer: names after class and def, known words, calls and variables.
#include "editor/ScriptRenders.h"

void PythonRender::renderFrom(std::u16string_view text, const ScriptResume& from) {
    renderTokens(text, pySyntax(), from);
}

std::u16string_view PythonRender::nameKey(const Token& name) {
    const Token& before = previous(1);
    if (before.kind == TokenKind::Identifier && before.text == u"class") return kStyleStruct;
    if (before.kind == TokenKind::Identifier && before.text == u"def") return kStyleFunction;
    if (inTable(name)) return name.text;
    return nextIsCall() ? kStyleFunction : kStyleVar;
}
