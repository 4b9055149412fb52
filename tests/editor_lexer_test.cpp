// The script lexer: each language's tokens, and open strings and comments carried across lines.
#include "editor/ScriptLexer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace {

using K = TokenKind;

// What the tests keep of a token: the start offset is left out, so an expected list needs only
// kind, text and line.
struct Lexed {
    TokenKind kind;
    // A copy, because the lexer's token only views the text it was given.
    std::u16string text;
    // Counted from 1. A line break carries the number of the line it ends.
    int line;
    // The defaulted comparison covers all three fields, and comparing whole vectors of tokens
    // relies on it.
    bool operator==(const Lexed&) const = default;
};

// GoogleTest finds this by argument lookup and uses it to show the tokens of a failed comparison.
void PrintTo(const Lexed& t, std::ostream* os) {
    *os << "{" << int(t.kind) << ", \"";
    // The stream is narrow, so each character outside ASCII is shown as a question mark; this
    // affects only the message, not the comparison.
    for (char16_t c : t.text) *os << (c < 128 ? char(c) : '?');
    *os << "\", " << t.line << "}";
}

// Every token up to the end, with a bound so that a lexer that stops moving fails instead of hanging.
std::vector<Lexed> lexAll(std::u16string_view text, const ScriptSyntax& syntax) {
    // The lexer and its tokens view the caller's text, which has to outlive this call's loop; only
    // the copies in the result leave the function.
    ScriptLexer lexer(text, syntax);
    std::vector<Lexed> out;
    // Each token takes at least one character, so a text of n characters needs at most n + 1
    // calls, the last one giving the end. The loop allows n + 2.
    for (size_t guard = 0; guard <= text.size() + 1; ++guard) {
        Token t = lexer.next();
        // The end token is not stored, so an empty text gives an empty list.
        if (t.kind == K::End) return out;
        out.push_back({t.kind, std::u16string(t.text), t.line});
    }
    // This records a failure without leaving the function, so the tokens gathered so far are still
    // returned and compared.
    ADD_FAILURE() << "the lexer did not reach the end";
    return out;
}

struct LexCase {
    // This becomes part of the test's name, so it must be unique in the table and made of
    // characters GoogleTest accepts there, such as letters and digits.
    const char* name;
    // Only a reference is kept, so the syntax object must live as long as the case table.
    const ScriptSyntax& syntax;
    std::u16string text;
    std::vector<Lexed> tokens;
};

// Without this, GoogleTest would fall back to printing the raw bytes of the case.
void PrintTo(const LexCase& c, std::ostream* os) { *os << c.name; }

class LexerCases : public ::testing::TestWithParam<LexCase> {};

TEST_P(LexerCases, Tokens) {
    const LexCase& c = GetParam();
    EXPECT_EQ(lexAll(c.text, c.syntax), c.tokens);
}

const LexCase kLexCases[] = {
    // Numbers.
    {"HexIsOneToken", cSyntax(), u"0x1F", {{K::Number, u"0x1F", 1}}},
    {"HexStopsAtNonHex", exprtkSyntax(), u"0X1fz", {{K::Number, u"0X1f", 1}, {K::Identifier, u"z", 1}}},
    {"FractionAndSignedExponent", cSyntax(), u"12.5e-3+x",
     {{K::Number, u"12.5e-3", 1}, {K::Operator, u"+", 1}, {K::Identifier, u"x", 1}}},
    {"ExponentNeedsDigits", cSyntax(), u"3em 1e+x",
     {{K::Number, u"3", 1}, {K::Identifier, u"em", 1}, {K::Number, u"1", 1}, {K::Identifier, u"e", 1},
      {K::Operator, u"+", 1}, {K::Identifier, u"x", 1}}},
    {"DigitsInsideNames", exprtkSyntax(), u"B12 _a1", {{K::Identifier, u"B12", 1}, {K::Identifier, u"_a1", 1}}},
    // Names and blanks.
    {"ExpressionNamesTakeDots", exprtkSyntax(), u"x.y", {{K::Identifier, u"x.y", 1}}},
    {"CNamesStopAtDots", cSyntax(), u"x.y", {{K::Identifier, u"x", 1}, {K::Operator, u".", 1}, {K::Identifier, u"y", 1}}},
    {"BlanksAreSkipped", pySyntax(), u"\t a \r\v\f\b b", {{K::Identifier, u"a", 1}, {K::Identifier, u"b", 1}}},
    // Line breaks and line numbers.
    {"LineBreaksCountLines", cSyntax(), u"a\n\nb",
     {{K::Identifier, u"a", 1}, {K::LineBreak, u"\n", 1}, {K::LineBreak, u"\n", 2}, {K::Identifier, u"b", 3}}},
    // Operator runs.
    {"OperatorRun", cSyntax(), u"a+=(b);",
     {{K::Identifier, u"a", 1}, {K::Operator, u"+=(", 1}, {K::Identifier, u"b", 1}, {K::Operator, u");", 1}}},
    {"SlashStartsAnOperatorRun", exprtkSyntax(), u"a/=b/c",
     {{K::Identifier, u"a", 1}, {K::Operator, u"/=", 1}, {K::Identifier, u"b", 1}, {K::Operator, u"/", 1},
      {K::Identifier, u"c", 1}}},
    {"OperatorRunStopsBeforeASlash", cSyntax(), u"*/=//c",
     {{K::Operator, u"*", 1}, {K::Operator, u"/=", 1}, {K::Comment, u"//c", 1}}},
    {"HashIsAnOperatorInC", cSyntax(), u"#include <a.h>",
     {{K::Operator, u"#", 1}, {K::Identifier, u"include", 1}, {K::Operator, u"<", 1}, {K::Identifier, u"a", 1},
      {K::Operator, u".", 1}, {K::Identifier, u"h", 1}, {K::Operator, u">", 1}}},
    {"PythonFloorDivision", pySyntax(), u"a//b", {{K::Identifier, u"a", 1}, {K::Operator, u"//", 1}, {K::Identifier, u"b", 1}}},
    // Comments.
    {"ExpressionHashComment", exprtkSyntax(), u"x # y\nz",
     {{K::Identifier, u"x", 1}, {K::Comment, u"# y", 1}, {K::LineBreak, u"\n", 1}, {K::Identifier, u"z", 2}}},
    {"ExpressionSlashComment", exprtkSyntax(), u"x// y", {{K::Identifier, u"x", 1}, {K::Comment, u"// y", 1}}},
    {"BlockCommentAcrossLines", cSyntax(), u"/* a\n\nb */c",
     {{K::Comment, u"/* a", 1}, {K::LineBreak, u"\n", 1}, {K::LineBreak, u"\n", 2}, {K::Comment, u"b */", 3},
      {K::Identifier, u"c", 3}}},
    {"BlockCommentNeedsItsOwnStar", cSyntax(), u"/*/ x */y", {{K::Comment, u"/*/ x */", 1}, {K::Identifier, u"y", 1}}},
    {"PythonHashComment", pySyntax(), u"x # c", {{K::Identifier, u"x", 1}, {K::Comment, u"# c", 1}}},
    // Strings.
    {"EscapedQuote", cSyntax(), u"'a\\'b' x", {{K::SingleQuoted, u"'a\\'b'", 1}, {K::Identifier, u"x", 1}}},
    {"EscapedBackslash", cSyntax(), u"\"a\\\\\"x", {{K::DoubleQuoted, u"\"a\\\\\"", 1}, {K::Identifier, u"x", 1}}},
    {"UnterminatedStringGoesOnNextLine", cSyntax(), u"\"ab\ncd\" e",
     {{K::DoubleQuoted, u"\"ab", 1}, {K::LineBreak, u"\n", 1}, {K::DoubleQuoted, u"cd\"", 2}, {K::Identifier, u"e", 2}}},
    {"BackslashBeforeLineFeed", cSyntax(), u"\"a\\\n  b\"",
     {{K::DoubleQuoted, u"\"a\\", 1}, {K::LineBreak, u"\n", 1}, {K::DoubleQuoted, u"  b\"", 2}}},
    {"StringOverAnEmptyLine", pySyntax(), u"'a\n\nb'",
     {{K::SingleQuoted, u"'a", 1}, {K::LineBreak, u"\n", 1}, {K::LineBreak, u"\n", 2}, {K::SingleQuoted, u"b'", 3}}},
    {"QuoteAtTheEnd", cSyntax(), u"x'", {{K::Identifier, u"x", 1}, {K::SingleQuoted, u"'", 1}}},
    {"BackslashAtTheEnd", cSyntax(), u"'a\\", {{K::SingleQuoted, u"'a\\", 1}}},
    {"ExpressionHasNoDoubleQuotes", exprtkSyntax(), u"\"x\" 'y'",
     {{K::Other, u"\"", 1}, {K::Identifier, u"x", 1}, {K::Other, u"\" ", 1}, {K::SingleQuoted, u"'y'", 1}}},
    {"PythonTripleQuotes", pySyntax(), u"'''doc\n'' x'''y",
     {{K::Comment, u"'''doc", 1}, {K::LineBreak, u"\n", 1}, {K::Comment, u"'' x'''", 2}, {K::Identifier, u"y", 2}}},
    {"PythonEmptyString", pySyntax(), u"\"\"+\"\"\"a\"\"\"",
     {{K::DoubleQuoted, u"\"\"", 1}, {K::Operator, u"+", 1}, {K::Comment, u"\"\"\"a\"\"\"", 1}}},
    {"TripleQuotesOnlyInPython", cSyntax(), u"'''", {{K::SingleQuoted, u"''", 1}, {K::SingleQuoted, u"'", 1}}},
    // Other runs: blanks do not end them, the language's stops do.
    {"OtherRunTakesBlanks", cSyntax(), u"中文 abc", {{K::Other, u"中文 ", 1}, {K::Identifier, u"abc", 1}}},
    {"OtherRunStopsAtSingleQuote", exprtkSyntax(), u"@'x'", {{K::Other, u"@", 1}, {K::SingleQuoted, u"'x'", 1}}},
    {"OtherRunStopsAtSlash", pySyntax(), u"@ /", {{K::Other, u"@ ", 1}, {K::Operator, u"/", 1}}},
    {"COtherRunStopsAtDoubleQuote", cSyntax(), u"@\"s\"", {{K::Other, u"@", 1}, {K::DoubleQuoted, u"\"s\"", 1}}},
    {"ExpressionOtherRunStopsAtHash", exprtkSyntax(), u"@#c", {{K::Other, u"@", 1}, {K::Comment, u"#c", 1}}},
    {"PythonOtherRunStopsAtHash", pySyntax(), u"名  # 注释", {{K::Other, u"名  ", 1}, {K::Comment, u"# 注释", 1}}},
    {"OtherRunStopsAtLineFeed", cSyntax(), u"~\n~", {{K::Other, u"~", 1}, {K::LineBreak, u"\n", 1}, {K::Other, u"~", 2}}},
    {"EmptyText", cSyntax(), u"", {}},
};

// The generator turns the case's name into the test's suffix, so one case can be run by its name.
INSTANTIATE_TEST_SUITE_P(All, LexerCases, ::testing::ValuesIn(kLexCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ScriptLexer, EndRepeatsAndLineCountIsKept) {
    ScriptLexer lexer(u"a\nb\n", cSyntax());
    while (lexer.next().kind != K::End) {}
    // Asking again after the end must give the end again and leave the line number as it was.
    EXPECT_EQ(lexer.next().kind, K::End);
    EXPECT_EQ(lexer.line(), 3);
}

// The state left at the end tells what is still open, which is what lets a string or comment go on
// after a line feed.
TEST(ScriptLexer, StateCarriesOverLineEnds) {
    struct Case {
        const ScriptSyntax& syntax;
        std::u16string text;
        ScriptLexer::State state;
    };
    // The second text ends in a line feed and must still report an open string, so the feed does
    // not reset the state.
    const Case cases[] = {
        {cSyntax(), u"'open", ScriptLexer::State::SingleQuoted},
        {cSyntax(), u"\"open\n", ScriptLexer::State::DoubleQuoted},
        {cSyntax(), u"/* open", ScriptLexer::State::Block},
        {pySyntax(), u"\"\"\"open", ScriptLexer::State::Block},
        {exprtkSyntax(), u"'closed' /* closed */", ScriptLexer::State::Normal},
    };
    for (const Case& c : cases) {
        ScriptLexer lexer(c.text, c.syntax);
        // The state is read only after the whole text has been consumed, since it changes as the
        // tokens are taken.
        while (lexer.next().kind != K::End) {}
        EXPECT_EQ(lexer.state(), c.state);
    }
}

// Over many texts of awkward characters: tokens come in order, never overlap, never cross a line
// feed, carry the right line number and leave out only blanks.
TEST(ScriptLexer, TokensStayOnTheirLinesForMixedTexts) {
    // The characters are picked so that random neighbours form the difficult cases: number
    // prefixes and exponents, comment marks, both quotes, backslashes, blanks, line feeds, and
    // characters that belong to no name or operator.
    const std::u16string alphabet = u"ab1_.x0eE+-/*#'\"\\\n \t{}()中@";
    // A fixed seed makes each run produce the same texts, so a failure can be repeated.
    uint32_t seed = 12345;
    // The comma makes the lambda first advance the seed, which wraps modulo 2^32, and then return
    // bits 16 to 30, a value from 0 to 32767. The low bits are dropped because they repeat after
    // short periods in a generator of this form.
    auto nextRandom = [&seed] { return seed = seed * 1103515245u + 12345u, (seed >> 16) & 0x7fff; };
    for (const ScriptSyntax* syntax : {&exprtkSyntax(), &cSyntax(), &pySyntax()}) {
        for (int round = 0; round < 300; ++round) {
            std::u16string text;
            // Lengths run from 0 to 39, so empty texts occur too.
            const size_t length = nextRandom() % 40;
            for (size_t i = 0; i < length; ++i) text += alphabet[nextRandom() % alphabet.size()];

            ScriptLexer lexer(text, *syntax);
            // The offset just past the previous token; everything before it has been accounted
            // for.
            size_t covered = 0;
            for (size_t guard = 0;; ++guard) {
                // The same bound as in lexAll: an endless loop becomes a failure that ends the
                // test.
                ASSERT_LE(guard, text.size() + 1) << "no progress";
                const Token t = lexer.next();
                if (t.kind == K::End) break;
                // A smaller start would mean that this token overlaps the one before.
                ASSERT_GE(t.start, covered);
                // The characters between two tokens were skipped. The allowed set has no line
                // feed, since that must come out as a token of its own.
                for (size_t i = covered; i < t.start; ++i)
                    EXPECT_NE(std::u16string(u"\b\t\v\f\r ").find(text[i]), std::u16string::npos) << "skipped a non-blank";
                // An empty token would not move the lexer forward.
                ASSERT_FALSE(t.text.empty());
                // The token must point into the original text, not at a copy; the renderer tests
                // order their runs by these addresses.
                EXPECT_EQ(t.text.data(), text.data() + t.start);
                const size_t feeds = std::count(text.begin(), text.begin() + t.start, u'\n');
                EXPECT_EQ(t.line, int(feeds) + 1);
                if (t.kind != K::LineBreak) {
                    EXPECT_EQ(t.text.find(u'\n'), std::u16string_view::npos);
                }
                covered = t.start + t.text.size();
            }
        }
    }
}

}  // namespace
