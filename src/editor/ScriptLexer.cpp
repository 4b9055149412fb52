// The syntax of each script language and the lexer that splits text into one-line tokens.
#include "editor/ScriptLexer.h"

namespace {

bool isBlank(char16_t c) { return c == 8 || c == 9 || c == 11 || c == 12 || c == 13 || c == 32; }
bool isDigit(char16_t c) { return c >= u'0' && c <= u'9'; }
bool isLetter(char16_t c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }
bool isHexDigit(char16_t c) { return isDigit(c) || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F'); }
bool startsName(char16_t c) { return isLetter(c) || c == u'_'; }

TokenKind stringKind(char16_t quote) { return quote == u'\'' ? TokenKind::SingleQuoted : TokenKind::DoubleQuoted; }

}  // namespace

const ScriptSyntax& exprtkSyntax() {
    static const ScriptSyntax syntax{.operatorChars = u"!%&()*+,-.:;<=>?[]^{|}",
                                     .otherStops = u"#",
                                     .singleQuotes = true,
                                     .hashComments = true,
                                     .slashComments = true,
                                     .dotInNames = true};
    return syntax;
}

const ScriptSyntax& cSyntax() {
    static const ScriptSyntax syntax{.operatorChars = u"!#%&()*+,-.:;<=>?[]^{|}",
                                     .otherStops = u"\"",
                                     .singleQuotes = true,
                                     .doubleQuotes = true,
                                     .slashComments = true};
    return syntax;
}

// "#" starts a comment, so a run of other characters (say a Chinese name) ends before it.
const ScriptSyntax& pySyntax() {
    static const ScriptSyntax syntax{.operatorChars = u"!%&()*+,-./:;<=>?[]^{|}",
                                     .otherStops = u"\"#",
                                     .singleQuotes = true,
                                     .doubleQuotes = true,
                                     .tripleQuotes = true,
                                     .hashComments = true};
    return syntax;
}

Token ScriptLexer::take(TokenKind kind, size_t start) {
    return Token{kind, start, mText.substr(start, mPos - start), mLine};
}

Token ScriptLexer::next() {
    const size_t n = mText.size();
    // A string or block comment left open on the line before goes on at the start of this one.
    if (mState != State::Normal && mPos < n && mText[mPos] != u'\n') {
        const size_t start = mPos;
        if (mState == State::Block) {
            mPos = blockEnd(mPos);
            return take(TokenKind::Comment, start);
        }
        const char16_t quote = mState == State::SingleQuoted ? u'\'' : u'"';
        mPos = stringEnd(mPos);
        return take(stringKind(quote), start);
    }

    while (mPos < n && isBlank(mText[mPos])) ++mPos;
    if (mPos >= n) return Token{TokenKind::End, n, {}, mLine};

    const size_t start = mPos;
    const char16_t c = mText[mPos];
    if (c == u'\n') {
        ++mPos;
        Token token = take(TokenKind::LineBreak, start);
        ++mLine;
        return token;
    }
    if (isDigit(c)) {
        mPos = numberEnd(mPos);
        return take(TokenKind::Number, start);
    }
    if (startsName(c)) {
        mPos = nameEnd(mPos);
        return take(TokenKind::Identifier, start);
    }
    if ((c == u'\'' && mSyntax.singleQuotes) || (c == u'"' && mSyntax.doubleQuotes)) return openQuoted(c);
    if (c == u'#' && mSyntax.hashComments) {
        mPos = lineEnd(mPos);
        return take(TokenKind::Comment, start);
    }
    if (c == u'/' && mSyntax.slashComments) return afterSlash();
    if (isOperator(c)) {
        mPos = operatorsEnd(mPos);
        return take(TokenKind::Operator, start);
    }
    mPos = otherEnd(mPos + 1);
    return take(TokenKind::Other, start);
}

Token ScriptLexer::openQuoted(char16_t quote) {
    const size_t start = mPos;
    const bool triple = mPos + 2 < mText.size() && mText[mPos + 1] == quote && mText[mPos + 2] == quote;
    if (mSyntax.tripleQuotes && triple) {
        mState = State::Block;
        mBlockQuote = quote;
        mPos = blockEnd(mPos + 3);
        return take(TokenKind::Comment, start);
    }
    mState = quote == u'\'' ? State::SingleQuoted : State::DoubleQuoted;
    mPos = stringEnd(mPos + 1);
    return take(stringKind(quote), start);
}

Token ScriptLexer::afterSlash() {
    const size_t start = mPos;
    const char16_t second = mPos + 1 < mText.size() ? mText[mPos + 1] : 0;
    if (second == u'/') {
        mPos = lineEnd(mPos);
        return take(TokenKind::Comment, start);
    }
    if (second == u'*') {
        mState = State::Block;
        mBlockQuote = 0;
        mPos = blockEnd(mPos + 2);
        return take(TokenKind::Comment, start);
    }
    mPos = operatorsEnd(mPos + 1);
    return take(TokenKind::Operator, start);
}

size_t ScriptLexer::lineEnd(size_t from) const {
    const size_t end = mText.find(u'\n', from);
    return end == std::u16string_view::npos ? mText.size() : end;
}

// The end of a quoted string from `from` (after the opening quote): just after the closing quote, or
// at the line feed or the end of the text with the string still open.
size_t ScriptLexer::stringEnd(size_t from) {
    const char16_t quote = mState == State::SingleQuoted ? u'\'' : u'"';
    size_t i = from;
    while (i < mText.size()) {
        const char16_t c = mText[i];
        if (c == u'\n') return i;
        if (c == u'\\') {
            // The backslash escapes the next code unit, but a line feed still ends the line.
            i += (i + 1 < mText.size() && mText[i + 1] != u'\n') ? 2 : 1;
            continue;
        }
        ++i;
        if (c == quote) {
            mState = State::Normal;
            return i;
        }
    }
    return mText.size();
}

// The end of a block comment or triple-quoted string from `from`: just after its terminator, or at
// the line feed or the end of the text with it still open.
size_t ScriptLexer::blockEnd(size_t from) {
    const char16_t tripleQuote[3] = {mBlockQuote, mBlockQuote, mBlockQuote};
    const std::u16string_view terminator = mBlockQuote ? std::u16string_view(tripleQuote, 3) : u"*/";
    for (size_t i = from; i < mText.size(); ++i) {
        if (mText[i] == u'\n') return i;
        if (mText.substr(i, terminator.size()) == terminator) {
            mState = State::Normal;
            return i + terminator.size();
        }
    }
    return mText.size();
}

// "0x" or "0X" and hexadecimal digits; or digits, an optional fraction and an optional exponent
// (taken only when digits follow the "e", with or without a sign).
size_t ScriptLexer::numberEnd(size_t from) const {
    const size_t n = mText.size();
    auto at = [&](size_t i) -> char16_t { return i < n ? mText[i] : 0; };
    size_t i = from;
    if (at(i) == u'0' && (at(i + 1) == u'x' || at(i + 1) == u'X')) {
        for (i += 2; isHexDigit(at(i)); ++i) {}
        return i;
    }
    while (isDigit(at(i))) ++i;
    if (at(i) == u'.')
        for (++i; isDigit(at(i)); ++i) {}
    if (at(i) == u'e' || at(i) == u'E') {
        size_t digits = i + 1;
        if (at(digits) == u'+' || at(digits) == u'-') ++digits;
        if (isDigit(at(digits)))
            for (i = digits; isDigit(at(i)); ++i) {}
    }
    return i;
}

size_t ScriptLexer::nameEnd(size_t from) const {
    size_t i = from;
    while (i < mText.size()) {
        const char16_t c = mText[i];
        if (!(startsName(c) || isDigit(c) || (c == u'.' && mSyntax.dotInNames))) break;
        ++i;
    }
    return i;
}

bool ScriptLexer::isOperator(char16_t c) const { return mSyntax.operatorChars.find(c) != std::u16string_view::npos; }

size_t ScriptLexer::operatorsEnd(size_t from) const {
    size_t i = from;
    while (i < mText.size() && isOperator(mText[i])) ++i;
    return i;
}

// A run of other characters ends where a name, number, operator, line feed, single quote, "/" or
// one of the language's own stops begins.
size_t ScriptLexer::otherEnd(size_t from) const {
    size_t i = from;
    while (i < mText.size()) {
        const char16_t c = mText[i];
        if (startsName(c) || isDigit(c) || isOperator(c) || c == u'\n' || c == u'\'' || c == u'/' ||
            mSyntax.otherStops.find(c) != std::u16string_view::npos)
            break;
        ++i;
    }
    return i;
}
