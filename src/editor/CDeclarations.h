#pragma once
// The declarations the C renderer follows over every token it lexes: int area( and char *name(
// declare functions, struct, union and typedef name types, define names macros, and the names in
// an enum body are constants. The renderer and the line states that let it start below the top of
// the text both see tokens through this one tracker, so they agree on what was declared.
#include "editor/ScriptLexer.h"

#include <cstdint>
#include <string_view>
#include <unordered_set>

enum class CDeclared : uint8_t { Function, Type, Macro };  // macros and enumeration constants

class CDeclarationTracker {
public:
    // An enum's body is open: from the name after enum to the next "}".
    bool inEnumBody = false;

    // Sees a token after the two tokens before it and calls declare(kind, name) for each name the
    // token declares.
    template <typename Declare>
    void see(const Token& token, const Token& before, const Token& twoBefore, Declare&& declare) {
        if (token.kind == TokenKind::Operator) {
            if (token.text.starts_with(u'(')) {
                if (before.kind == TokenKind::Identifier &&
                    (twoBefore.kind == TokenKind::Identifier || isOperatorStarting(twoBefore, u'*')))
                    declare(CDeclared::Function, before.text);
            } else if (token.text.starts_with(u'}')) {
                inEnumBody = false;
            }
            return;
        }
        if (token.kind != TokenKind::Identifier) return;
        if (inEnumBody) declare(CDeclared::Macro, token.text);
        if (introducesType(before))
            declare(CDeclared::Type, token.text);
        else if (isName(before, u"define"))
            declare(CDeclared::Macro, token.text);
        else if (isName(before, u"enum"))
            inEnumBody = true;
    }

    static bool isName(const Token& token, std::u16string_view text) {
        return token.kind == TokenKind::Identifier && token.text == text;
    }
    static bool isOperatorStarting(const Token& token, char16_t first) {
        return token.kind == TokenKind::Operator && token.text.starts_with(first);
    }
    // struct point, union value, typedef int: the name after these words is a type.
    static bool introducesType(const Token& token) {
        return isName(token, u"struct") || isName(token, u"union") || isName(token, u"typedef");
    }
};

// Names declared by the lines above the first line a renderer lexes; the views point into the text.
struct CDeclaredNames {
    using NameSet = std::unordered_set<std::u16string_view>;
    NameSet functions;
    NameSet types;
    NameSet macros;

    NameSet& of(CDeclared kind) {
        return kind == CDeclared::Function ? functions : kind == CDeclared::Type ? types : macros;
    }
    const NameSet& of(CDeclared kind) const {
        return kind == CDeclared::Function ? functions : kind == CDeclared::Type ? types : macros;
    }
    void clear() {
        functions.clear();
        types.clear();
        macros.clear();
    }
};
