#pragma once
// Splits script text into tokens for syntax colouring, one language at a time.
//
// Every token lies on one line: a string or block comment that goes on past a line feed ends there,
// the line feed comes as its own token, and the lexer carries the open string or comment over to
// the start of the next line.
#include <cstddef>
#include <cstdint>
#include <string_view>

enum class TokenKind : uint8_t {
    End = 0,
    SingleQuoted = 1,  // string in single quotes
    DoubleQuoted = 2,  // string in double quotes
    Comment = 3,       // also Python's triple-quoted strings
    Number = 4,
    Operator = 5,      // a run of operator characters
    Identifier = 6,
    LineBreak = 7,
    Other = 8,         // a run of any other characters
};

struct Token {
    TokenKind kind = TokenKind::End;
    size_t start = 0;        // offset of the first code unit in the text
    std::u16string_view text;
    int line = 1;            // lines count from 1; a line break belongs to the line it ends
};

// What tells the three languages apart.
struct ScriptSyntax {
    std::u16string_view operatorChars;
    std::u16string_view otherStops;  // where an "other" run also ends, besides the common stops
    bool singleQuotes = false;
    bool doubleQuotes = false;
    bool tripleQuotes = false;   // three equal quotes open a string that ends at the same three
    bool hashComments = false;   // "#" to the end of the line
    bool slashComments = false;  // "//" to the end of the line and "/*" ... "*/"; a lone "/" is an operator
    bool dotInNames = false;     // names continue over "."
};

const ScriptSyntax& exprtkSyntax();
const ScriptSyntax& cSyntax();
const ScriptSyntax& pySyntax();

class ScriptLexer {
public:
    // What is open at the end of the last token.
    enum class State : uint8_t { Normal = 0, SingleQuoted = 1, DoubleQuoted = 2, Block = 3 };

    // All the lexer carries from one line to the next: lexing a line from its start needs nothing
    // else, so a line can be lexed again on its own after an edit.
    struct Carry {
        State state = State::Normal;
        char16_t blockQuote = 0;  // in a Block: 0 in a block comment, else the triple-quote character

        bool operator==(const Carry&) const = default;
    };

    // The text must outlive the lexer and its tokens.
    ScriptLexer(std::u16string_view text, const ScriptSyntax& syntax) : mText(text), mSyntax(syntax) {}
    // Goes on from the start of a line (`position` just after a line feed, or 0), numbered `line`,
    // with what the line before carried over.
    ScriptLexer(std::u16string_view text, const ScriptSyntax& syntax, size_t position, int line, Carry carry)
        : mText(text), mSyntax(syntax), mPos(position), mLine(line), mState(carry.state),
          mBlockQuote(carry.state == State::Block ? carry.blockQuote : 0) {}

    // The next token; a token of kind End (and again End) once the text is used up.
    Token next();

    // The line the lexer has reached: after the last token, the number of lines of the text.
    int line() const { return mLine; }
    State state() const { return mState; }
    // What goes on into the next line; read after a line break.
    Carry carry() const { return {mState, mState == State::Block ? mBlockQuote : char16_t(0)}; }

private:
    Token take(TokenKind kind, size_t start);
    Token openQuoted(char16_t quote);
    Token afterSlash();
    size_t lineEnd(size_t from) const;
    size_t stringEnd(size_t from);
    size_t blockEnd(size_t from);
    size_t numberEnd(size_t from) const;
    size_t nameEnd(size_t from) const;
    size_t operatorsEnd(size_t from) const;
    size_t otherEnd(size_t from) const;
    bool isOperator(char16_t c) const;

    std::u16string_view mText;
    const ScriptSyntax& mSyntax;
    size_t mPos = 0;
    int mLine = 1;
    State mState = State::Normal;
    char16_t mBlockQuote = 0;  // 0 in a block comment, the quote character in a triple-quoted string
};
