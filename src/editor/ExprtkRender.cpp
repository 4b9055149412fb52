// The expression-language renderer: cell names such as B12 and B12_ get colours of their own.
#include "editor/ScriptRenders.h"

namespace {

bool isAsciiLetter(char16_t c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }
bool isAsciiDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

// The length of the leading letters-then-digits of a name ("B12" in "B12_"), or 0 when it does
// not begin with at least one letter and one digit.
size_t cellNameLength(std::u16string_view name) {
    size_t i = 0;
    while (i < name.size() && isAsciiLetter(name[i])) ++i;
    const size_t letters = i;
    while (i < name.size() && isAsciiDigit(name[i])) ++i;
    return letters > 0 && i > letters ? i : 0;
}

}  // namespace

void ExprtkRender::renderFrom(std::u16string_view text, const ScriptResume& from) {
    renderTokens(text, exprtkSyntax(), from);
}

std::u16string_view ExprtkRender::nameKey(const Token& name) {
    if (inTable(name)) return name.text;
    const size_t cell = cellNameLength(name.text);
    if (cell > 0 && cell == name.text.size()) return kStyleGridDataVar;                     // B12
    if (cell > 0 && cell + 1 == name.text.size() && name.text.back() == u'_') return kStyleGridStrVar;  // B12_
    return nextIsCall() ? kStyleFunction : kStyleVar;
}
