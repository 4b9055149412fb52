#pragma once
// The syntax renderers of the three script languages, and the one to build for a language.
#include "editor/ScriptLanguage.h"
#include "editor/ScriptRender.h"

#include "editor/CDeclarations.h"

#include <memory>
#include <string_view>
#include <unordered_set>

// Expression language: cell names such as B12 (a number) and B12_ (a text) have colours of their own.
class ExprtkRender : public ScriptRender {
public:
    using ScriptRender::ScriptRender;
    void renderFrom(std::u16string_view text, const ScriptResume& from) override;

protected:
    std::u16string_view nameKey(const Token& name) override;
};

// C: keeps the names declared so far in this paint (functions, types, macros and enumeration
// constants, variables) and colours later uses of them. A paint that starts below the top of the
// text is handed the names the lines above declared; the sets below hold only this paint's own.
class CRender : public ScriptRender {
public:
    using NameSet = std::unordered_set<std::u16string_view>;

    using ScriptRender::ScriptRender;
    void renderFrom(std::u16string_view text, const ScriptResume& from) override;

    const NameSet& functions() const { return mFunctions; }
    const NameSet& types() const { return mTypes; }
    const NameSet& macros() const { return mMacros; }
    const NameSet& variables() const { return mVariables; }

protected:
    std::u16string_view nameKey(const Token& name) override;
    void seeToken(const Token& token) override;

private:
    bool declared(const NameSet& own, CDeclared kind, std::u16string_view name) const;

    NameSet mFunctions;
    NameSet mTypes;
    NameSet mMacros;  // macros and enumeration constants
    NameSet mVariables;
    CDeclarationTracker mTracker;
    const CDeclaredNames* mDeclaredAbove = nullptr;
};

// Python: the name after class is a type, the name after def a function.
class PythonRender : public ScriptRender {
public:
    using ScriptRender::ScriptRender;
    void renderFrom(std::u16string_view text, const ScriptResume& from) override;

protected:
    std::u16string_view nameKey(const Token& name) override;
};

std::unique_ptr<ScriptRender> makeScriptRender(ScriptLanguage language, TextMetrics& metrics,
                                                    KeywordTable& keywords, const ScreenRect& rect, int scrollX,
                                                    int scrollY);
