// The C renderer: names coloured as functions, types, macros or variables by what declared them.
#include "editor/ScriptRenders.h"

namespace {

bool isName(const Token& token, std::u16string_view text) {
    return token.kind == TokenKind::Identifier && token.text == text;
}

bool isOperatorStarting(const Token& token, char16_t first) {
    return token.kind == TokenKind::Operator && token.text.starts_with(first);
}

// struct point, union value, typedef int: the name after these words is a type.
bool introducesType(const Token& token) {
    return isName(token, u"struct") || isName(token, u"union") || isName(token, u"typedef");
}

}  // namespace

void CRender::render(std::u16string_view text) {
    mFunctions.clear();
    mTypes.clear();
    mMacros.clear();
    mVariables.clear();
    mInEnumBody = false;
    renderTokens(text, cSyntax());
}

std::u16string_view CRender::nameKey(const Token& name) {
    const Token& before = previous(1);
    if (!mInEnumBody && before.kind == TokenKind::Identifier) {
        if (introducesType(before)) return kStyleStruct;
        if (isName(before, u"define")) return kStyleDefine;
        if (isName(before, u"enum")) {
            mTypes.insert(name.text);
            return kStyleStruct;
        }
        mVariables.insert(name.text);  // int count: a declaration
    }
    if (inTable(name)) return name.text;
    if (mFunctions.count(name.text)) return kStyleFunction;
    if (mTypes.count(name.text)) return kStyleStruct;
    if (mMacros.count(name.text)) return kStyleDefine;
    if (mInEnumBody) {
        mVariables.insert(name.text);
        return kStyleDefine;
    }
    if (nextIsCall()) {
        mFunctions.insert(name.text);
        return kStyleFunction;
    }
    mVariables.insert(name.text);
    return kStyleVar;
}

// Declarations are tracked over every token, also on the lines above the view.
void CRender::seeToken(const Token& token) {
    const Token& before = previous(1);
    const Token& twoBefore = previous(2);
    if (token.kind == TokenKind::Operator) {
        // int area( and char *name( declare functions.
        if (token.text.starts_with(u'(')) {
            if (before.kind == TokenKind::Identifier &&
                (twoBefore.kind == TokenKind::Identifier || isOperatorStarting(twoBefore, u'*')))
                mFunctions.insert(before.text);
        } else if (token.text.starts_with(u'}')) {
            mInEnumBody = false;
        }
        return;
    }
    if (token.kind != TokenKind::Identifier) return;
    if (mInEnumBody) mMacros.insert(token.text);
    if (introducesType(before))
        mTypes.insert(token.text);
    else if (isName(before, u"define"))
        mMacros.insert(token.text);
    else if (isName(before, u"enum"))
        mInEnumBody = true;
}
