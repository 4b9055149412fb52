// The C renderer: names coloured as functions, types, macros or variables by what declared them.
#include "editor/ScriptRenders.h"

// Picks a style key for each C name from the tokens around it and the names gathered so far. A
// render empties its own sets, then takes the open-enum state and the names declared above from
// the resume point. Tracked declarations and calls met in nameKey fill the same sets, so a name's
// colour depends on what came before it.
void CRender::renderFrom(std::u16string_view text, const ScriptResume& from) {
    mFunctions.clear();
    mTypes.clear();
    mMacros.clear();
    mVariables.clear();
    mTracker.inEnumBody = from.start.inEnumBody;
    mDeclaredAbove = from.declaredAbove;
    renderTokens(text, cSyntax(), from);
    // The pointed-to names belong to the caller's resume data, so the pointer is not kept past the
    // render.
    mDeclaredAbove = nullptr;
}

bool CRender::declared(const NameSet& own, CDeclared kind, std::u16string_view name) const {
    if (own.count(name)) return true;
    return mDeclaredAbove && mDeclaredAbove->of(kind).count(name);
}

std::u16string_view CRender::nameKey(const Token& name) {
    const Token& before = previous(1);
    const bool inEnumBody = mTracker.inEnumBody;
    if (!inEnumBody && before.kind == TokenKind::Identifier) {
        if (CDeclarationTracker::introducesType(before)) return kStyleStruct;
        if (CDeclarationTracker::isName(before, u"define")) return kStyleDefine;
        if (CDeclarationTracker::isName(before, u"enum")) {
            mTypes.insert(name.text);
            return kStyleStruct;
        }
        mVariables.insert(name.text);  // int count: a declaration
    }
    // Checked before the declared names, so here a table word keeps its own colour even if the
    // script declares it.
    if (inTable(name)) return name.text;
    if (declared(mFunctions, CDeclared::Function, name.text)) return kStyleFunction;
    if (declared(mTypes, CDeclared::Type, name.text)) return kStyleStruct;
    if (declared(mMacros, CDeclared::Macro, name.text)) return kStyleDefine;
    if (inEnumBody) {
        mVariables.insert(name.text);
        return kStyleDefine;
    }
    if (nextIsCall()) {
        // Remembered, so after foo(1) a later bare foo, as in p = foo, still gets the function
        // colour.
        mFunctions.insert(name.text);
        return kStyleFunction;
    }
    mVariables.insert(name.text);
    return kStyleVar;
}

// Declarations are tracked over every token, also on the lines above the view.
void CRender::seeToken(const Token& token) {
    mTracker.see(token, previous(1), previous(2), [this](CDeclared kind, std::u16string_view name) {
        switch (kind) {
        case CDeclared::Function: mFunctions.insert(name); break;
        case CDeclared::Type: mTypes.insert(name); break;
        case CDeclared::Macro: mMacros.insert(name); break;
        }
    });
}
