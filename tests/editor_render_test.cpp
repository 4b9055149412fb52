// The syntax renderers: token styles and colours, the runs laid out in the view, selection rectangles.
#include "editor/ScriptKeywords.h"
#include "editor/ScriptRenders.h"
#include "editor_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace {

// The expected colours are written out here instead of being read from the keyword tables, so that
// a changed table entry makes the style cases fail.
constexpr uint32_t kBlack = rgb(0, 0, 0);
constexpr uint32_t kBlue = rgb(0, 0, 255);
constexpr uint32_t kDarkRed = rgb(163, 21, 21);
constexpr uint32_t kPurple = rgb(111, 0, 138);
constexpr uint32_t kGreen = rgb(0, 128, 0);
constexpr uint32_t kNavy = rgb(0, 0, 128);

// 300 × 60 pixels: four lines of 15 pixels, thirty ASCII characters of 10.
constexpr ScreenRect kRect{100, 50, 399, 109};

// A run together with the colour of the group it was found in, since the renderer keeps the colour
// as the group's key.
struct DrawnRun {
    uint32_t colour;
    StyleRun run;
};

// Runs in the order they are drawn.
std::vector<DrawnRun> drawnRuns(const ScriptRender& render) {
    std::vector<DrawnRun> out;
    // Groups come in ascending colour order and runs within a group in text order, so the result
    // as a whole is not in text order.
    for (const auto& [colour, runs] : render.runsByColour())
        for (const StyleRun& run : runs) out.push_back({colour, run});
    return out;
}

// A paint of one text: the keyword tables, a renderer and its results.
struct Paint {
    // The tables, the metrics and the text are declared before the renderer and so exist when it
    // is built and outlive it. The order matters: the renderer writes missing keys into these
    // tables, and its runs view this text.
    ScriptKeywordTables tables;
    FixedMetrics metrics;
    std::u16string text;
    std::unique_ptr<ScriptRender> render;
    // The same runs as drawnRuns gives, sorted by their place in the text.
    std::vector<DrawnRun> inTextOrder;

    // The default arguments give an unscrolled view of kRect, enough for tests that care about
    // neither position nor scroll.
    Paint(ScriptLanguage language, std::u16string source, ScreenRect rect = kRect, int scrollX = 0, int scrollY = 0)
        : text(std::move(source)),
          render(makeScriptRender(language, metrics, tables.of(language), rect, scrollX, scrollY)) {
        // Rendering is part of construction, so a test can read the results at once. It must use
        // the member, not the source argument, which has been moved from.
        render->render(text);
        inTextOrder = drawnRuns(*render);
        // The runs all view the one text, so comparing the addresses of their first characters
        // orders them as they stand in it.
        std::sort(inTextOrder.begin(), inTextOrder.end(),
                  [](const DrawnRun& a, const DrawnRun& b) { return a.run.text.data() < b.run.text.data(); });
    }

    // The run of the n-th drawn token (from 0) whose text is `token`, or nullptr.
    const DrawnRun* find(std::u16string_view token, int nth = 0) const {
        // The count goes down only on a matching text, because && skips its right side otherwise.
        // With nth 1, the first match compares 1 with 0 and leaves 0, and the second match is
        // returned.
        for (const DrawnRun& r : inTextOrder)
            if (r.run.text == token && nth-- == 0) return &r;
        // Also the result when the token occurs but fewer than nth + 1 of its runs were drawn.
        return nullptr;
    }
};

// For failure messages and simple comparisons only: different characters outside ASCII all become
// the same question mark.
std::string narrow(std::u16string_view s) {
    std::string out;
    for (char16_t c : s) out += c < 128 ? char(c) : '?';
    return out;
}

struct StyleCase {
    ScriptLanguage language;
    std::u16string text;
    std::u16string token;
    // Counts from 0 among the drawn runs with exactly this text, so "point" in "point b; points"
    // would count once.
    int nth;
    std::u16string key;  // the style key or, for words of the table, the word itself
    uint32_t colour;
};

// Test listings show the language, the token (letters and digits kept, other characters as their
// code) and which occurrence of it.
void PrintTo(const StyleCase& c, std::ostream* os) {
    // Indexed by the numeric value of the language, so the order here has to follow that of
    // ScriptLanguage.
    static const char* const languages[] = {"expression", "C", "Python"};
    *os << languages[int(c.language)] << ' ';
    // For example, the token := is listed as u58u61, the codes of the colon and the equals sign.
    for (char16_t ch : c.token) {
        if ((ch >= u'a' && ch <= u'z') || (ch >= u'A' && ch <= u'Z') || (ch >= u'0' && ch <= u'9') || ch == u'_')
            *os << char(ch);
        else
            *os << 'u' << int(ch);
    }
    *os << ' ' << c.nth;
}

class TokenStyles : public ::testing::TestWithParam<StyleCase> {};

TEST_P(TokenStyles, KeyAndColour) {
    const StyleCase& c = GetParam();
    // A view of 2000 by 1000 pixels holds each case's text whole, so a token that is not found was
    // not drawn at all, not cut off by the rectangle.
    Paint paint(c.language, c.text, ScreenRect{0, 0, 1999, 999});
    const DrawnRun* r = paint.find(c.token, c.nth);
    // This stops the test before a null pointer is used below.
    ASSERT_NE(r, nullptr) << narrow(c.token) << " not drawn in " << narrow(c.text);
    // The key is checked apart from the colour, because several keys share one: black alone serves
    // numbers, symbols and the default style.
    EXPECT_EQ(narrow(r->run.key), narrow(c.key)) << narrow(c.text);
    EXPECT_EQ(r->colour, c.colour) << narrow(c.text);
}

using L = ScriptLanguage;
// In expressions, one letter and digits name a grid value and a single underscore after them its
// string form, while B12x and B12__ are plain variables. A name is a function if a parenthesis
// follows on the same line, blanks allowed; foo, a line feed and "(1)" leave it a variable. In C,
// what a declaration teaches lasts: after "struct point a;" the later point is a type too, names
// inside an enum's braces become defines, and after the closing brace c is a variable again.
const StyleCase kStyleCases[] = {
    // Expression language.
    {L::Exprtk, u"B12 + 1", u"B12", 0, u"C_GridDataVar", rgb(17, 85, 204)},
    {L::Exprtk, u"b7 + 1", u"b7", 0, u"C_GridDataVar", rgb(17, 85, 204)},
    {L::Exprtk, u"B12_ := 'a'", u"B12_", 0, u"C_GridStrVar", rgb(179, 69, 0)},
    {L::Exprtk, u"B12x + 1", u"B12x", 0, u"C_Var", kNavy},
    {L::Exprtk, u"B_ + B12__ + 12", u"B_", 0, u"C_Var", kNavy},
    {L::Exprtk, u"B_ + B12__ + 12", u"B12__", 0, u"C_Var", kNavy},
    {L::Exprtk, u"AB(1)", u"AB", 0, u"C_Function", kBlack},
    {L::Exprtk, u"sum(1, 2)", u"sum", 0, u"sum", kDarkRed},
    {L::Exprtk, u"for (var i := 0; i < 3; i += 1) {}", u"for", 0, u"for", kBlue},
    {L::Exprtk, u"foo(1)", u"foo", 0, u"C_Function", kBlack},
    {L::Exprtk, u"foo (1)", u"foo", 0, u"C_Function", kBlack},
    {L::Exprtk, u"foo[1]", u"foo", 0, u"C_Var", kNavy},
    {L::Exprtk, u"foo\n(1)", u"foo", 0, u"C_Var", kNavy},
    // The token looked at after a name is still drawn and classified itself.
    {L::Exprtk, u"f(g(1))", u"g", 0, u"C_Function", kBlack},
    {L::Exprtk, u"f(g(1))", u"(", 1, u"C_Symbol", kBlack},
    {L::Exprtk, u"f(g(1))", u"))", 0, u"C_Symbol", kBlack},
    {L::Exprtk, u"x := 1 # note", u"# note", 0, u"C_Comment", kGreen},
    {L::Exprtk, u"x := 1 // note", u"// note", 0, u"C_Comment", kGreen},
    {L::Exprtk, u"x := 1", u"x", 0, u"C_Var", kNavy},
    {L::Exprtk, u"x := 1", u":=", 0, u"C_Symbol", kBlack},
    {L::Exprtk, u"x := 1.5", u"1.5", 0, u"C_Number", kBlack},
    {L::Exprtk, u"s := 'abc'", u"'abc'", 0, u"C_String", kPurple},
    {L::Exprtk, u"\"x\"", u"\"", 0, u"C_Default", kBlack},
    // C.
    {L::C, u"struct point a;\npoint b;", u"point", 0, u"C_Struct", kBlue},
    {L::C, u"struct point a;\npoint b;", u"point", 1, u"C_Struct", kBlue},
    {L::C, u"struct point a;\npoint b;", u"b", 0, u"C_Var", kNavy},
    {L::C, u"union value v;\nvalue w;", u"value", 1, u"C_Struct", kBlue},
    {L::C, u"#define N 10\nint a = N;", u"N", 0, u"C_Define", kPurple},
    {L::C, u"#define N 10\nint a = N;", u"N", 1, u"C_Define", kPurple},
    {L::C, u"#define N 10\nint a = N;", u"#", 0, u"#", kBlue},
    {L::C, u"#define N 10\nint a = N;", u"define", 0, u"define", kBlue},
    {L::C, u"int area(int w);\nx = area;", u"area", 0, u"C_Function", kDarkRed},
    {L::C, u"int area(int w);\nx = area;", u"area", 1, u"C_Function", kDarkRed},
    {L::C, u"char *name(void);\nname;", u"name", 1, u"C_Function", kDarkRed},
    {L::C, u"foo(1);", u"foo", 0, u"C_Function", kDarkRed},
    {L::C, u"foo(1);\nfoo;", u"foo", 1, u"C_Function", kDarkRed},
    {L::C, u"int count = 0;", u"count", 0, u"C_Var", kNavy},
    {L::C, u"enum Color { RED, GREEN };\nint c = GREEN;", u"Color", 0, u"C_Struct", kBlue},
    {L::C, u"enum Color { RED, GREEN };\nint c = GREEN;", u"RED", 0, u"C_Define", kPurple},
    {L::C, u"enum Color { RED, GREEN };\nint c = GREEN;", u"GREEN", 1, u"C_Define", kPurple},
    {L::C, u"enum Color { RED, GREEN };\nColor c;", u"Color", 1, u"C_Struct", kBlue},
    {L::C, u"enum Color { RED };\nint c;", u"c", 0, u"C_Var", kNavy},
    {L::C, u"if (x) else if (y)", u"if", 1, u"if", kBlue},
    {L::C, u"printf(\"%d\", 1);", u"printf", 0, u"printf", kDarkRed},
    {L::C, u"printf(\"%d\", 1);", u"\"%d\"", 0, u"C_String", kPurple},
    {L::C, u"x = 0x1F;", u"0x1F", 0, u"C_Number", kBlack},
    {L::C, u"x = 1; /* note */", u"/* note */", 0, u"C_Comment", kGreen},
    {L::C, u"x = ~y;", u"~", 0, u"C_Default", kBlack},
    // Python.
    {L::Python, u"def run():\n    run()", u"run", 0, u"C_Function", kDarkRed},
    {L::Python, u"class Item:\n    pass", u"Item", 0, u"C_Struct", kBlue},
    {L::Python, u"class Item:\n    pass", u"class", 0, u"class", kBlue},
    {L::Python, u"x = '''doc'''", u"'''doc'''", 0, u"C_Comment", kGreen},
    {L::Python, u"x = get(1, 2)", u"get", 0, u"get", kDarkRed},
    {L::Python, u"print(1)", u"print", 0, u"C_Function", kDarkRed},
    {L::Python, u"y = 1", u"y", 0, u"C_Var", kNavy},
    {L::Python, u"y = 1  # note", u"# note", 0, u"C_Comment", kGreen},
    {L::Python, u"名字  # note", u"# note", 0, u"C_Comment", kGreen},
    {L::Python, u"import Tabvane", u"Tabvane", 0, u"Tabvane", kBlue},
    {L::Python, u"s = \"a\" + 'b'", u"'b'", 0, u"C_String", kPurple},
};

// No name generator is given, so the tests are numbered, and the PrintTo above tells which case a
// number stands for.
INSTANTIATE_TEST_SUITE_P(All, TokenStyles, ::testing::ValuesIn(kStyleCases));

TEST(ScriptRender, UnterminatedStringColoursTheFollowingLinesUpToTheQuote) {
    Paint paint(L::C, u"a = \"abc\n  def\n gh\" + x;");
    const DrawnRun* first = paint.find(u"\"abc");
    const DrawnRun* second = paint.find(u"  def");
    const DrawnRun* third = paint.find(u" gh\"");
    // All three pointers are used below, so a missing run has to end the test here.
    ASSERT_TRUE(first && second && third);
    for (const DrawnRun* r : {first, second, third}) EXPECT_EQ(r->colour, kPurple);
    EXPECT_EQ(first->run.y, 50);
    EXPECT_EQ(second->run.y, 65);
    EXPECT_EQ(third->run.y, 80);
    EXPECT_EQ(second->run.xStart, 100);  // the string goes on from the very start of the line
    ASSERT_NE(paint.find(u"x"), nullptr);
    // After the closing quote the text is classified as usual again.
    EXPECT_EQ(paint.find(u"x")->run.key, u"C_Var");
}

TEST(ScriptRender, PythonTripleQuotedStringOverLines) {
    Paint paint(L::Python, u"'''a\nb'''\nx = 1");
    EXPECT_EQ(paint.find(u"'''a")->colour, kGreen);
    EXPECT_EQ(paint.find(u"b'''")->colour, kGreen);
    EXPECT_EQ(paint.find(u"x")->run.y, 80);  // line 3
}

TEST(ScriptRender, RunPositionsFollowTheLineText) {
    Paint paint(L::C, u"x\tyz\n  中 w\n");
    struct Expect {
        std::u16string token;
        int xStart, xEnd, y;
    };
    const Expect expected[] = {
        {u"x", 100, 110, 50},
        {u"yz", 150, 170, 50},   // the tab is four spaces wide
        {u"中 ", 120, 150, 65},  // indentation counts; the wide character is 20 pixels
        {u"w", 150, 160, 65},
    };
    for (const Expect& e : expected) {
        const DrawnRun* r = paint.find(e.token);
        ASSERT_NE(r, nullptr) << narrow(e.token);
        EXPECT_EQ(r->run.xStart, e.xStart) << narrow(e.token);
        EXPECT_EQ(r->run.xEnd, e.xEnd) << narrow(e.token);
        EXPECT_EQ(r->run.y, e.y) << narrow(e.token);
    }
    // Four tokens are drawn from a text with two line feeds and blanks, so neither of those gives
    // a run.
    EXPECT_EQ(drawnRuns(*paint.render).size(), 4u);  // line breaks give no runs
}

TEST(ScriptRender, RunsWhollyOutsideTheRectangleAreDropped) {
    // The rectangle spans x 100 to 399. Each case: a line, the horizontal scroll, its names that are
    // drawn and those that are not.
    struct Case {
        std::u16string text;
        int scrollX;
        std::vector<std::u16string> kept, dropped;
    };
    // In the second case r is the character at index 30, so it starts at 100 + 300 - 1 = 399. The
    // right edge is inclusive, so r still counts as visible, while s, two characters further on,
    // does not.
    const Case cases[] = {
        {u"abc de", 40, {u"de"}, {u"abc"}},                              // abc ends at 100, de starts there
        {u"x" + std::u16string(29, u' ') + u"r s", 1, {u"x", u"r"}, {u"s"}},  // r starts at 399, s at 419
        {u"abcdef", 30, {u"abcdef"}, {}},                                // 70 to 130: partly inside
    };
    for (const Case& c : cases) {
        Paint paint(L::C, c.text, kRect, c.scrollX, 0);
        for (const auto& name : c.kept) EXPECT_NE(paint.find(name), nullptr) << narrow(name);
        for (const auto& name : c.dropped) EXPECT_EQ(paint.find(name), nullptr) << narrow(name);
    }
    // The temporary Paint lives until the end of the whole expression, so the pointer from find is
    // still valid when xStart is read.
    EXPECT_EQ(Paint(L::C, u"abc de", kRect, 40, 0).find(u"de")->run.xStart, 100);
    EXPECT_EQ(Paint(L::C, u"x" + std::u16string(29, u' ') + u"r s", kRect, 1, 0).find(u"r")->run.xStart, 399);
}

TEST(ScriptRender, PartlyVisibleRunsKeepTheirFullExtent) {
    // A scroll of 30 moves the six characters to 100 - 30 = 70, and 60 pixels of text end at 130.
    // The start is not cut to the rectangle's left edge at 100.
    Paint paint(L::C, u"abcdef", kRect, 30, 0);
    ASSERT_NE(paint.find(u"abcdef"), nullptr);
    EXPECT_EQ(paint.find(u"abcdef")->run.xStart, 70);
    EXPECT_EQ(paint.find(u"abcdef")->run.xEnd, 130);
}

// Gives "l1\nl2\n" and so on. Since each line ends in a feed, an empty line follows the last name;
// up to l9 each line takes three characters, which the expected offsets rely on.
std::u16string numberedLines(int count) {
    std::u16string text;
    for (int i = 1; i <= count; ++i) {
        const std::string name = "l" + std::to_string(i);
        text += std::u16string(name.begin(), name.end()) + u"\n";
    }
    return text;
}

TEST(ScriptRender, OnlyTheLinesInTheViewAreLaidOut) {
    // Scrolled 20 pixels into a 60-pixel view of 15-pixel lines: lines 2 (15..30) to 6 (75..90).
    Paint paint(L::Exprtk, numberedLines(10), kRect, 0, 20);
    EXPECT_EQ(paint.render->lineNumbers(), (std::vector<int>{2, 3, 4, 5, 6}));
    EXPECT_EQ(paint.render->lineStarts(), (std::vector<size_t>{3, 6, 9, 12, 15}));
    EXPECT_EQ(paint.render->firstVisibleLine(), 2);
    EXPECT_EQ(paint.render->lastLine(), 7);  // lexing stopped at the first token of line 7
    std::vector<std::string> drawn;
    for (const DrawnRun& r : drawnRuns(*paint.render)) drawn.push_back(narrow(r.run.text));
    // Sorting makes the check independent of the drawing order. Single-digit names sort the same
    // way as their numbers.
    std::sort(drawn.begin(), drawn.end());
    EXPECT_EQ(drawn, (std::vector<std::string>{"l2", "l3", "l4", "l5", "l6"}));
    // This gives 45, five pixels above the rectangle: a line cut by the top edge keeps its true
    // position.
    EXPECT_EQ(paint.find(u"l2")->run.y, 50 + 15 - 20);
}

TEST(ScriptRender, LastLineCountsTheWholeTextWhenItFits) {
    struct Case {
        std::u16string text;
        int lastLine;
    };
    // With no more lines than the view holds, the last line is the number of feeds plus one, so an
    // empty text has one line and a final feed opens another.
    const Case cases[] = {{u"", 1}, {u"a", 1}, {u"a\nb", 2}, {u"a\nb\n", 3}, {u"\n\n", 3}};
    for (const Case& c : cases) {
        Paint paint(L::Python, c.text);
        EXPECT_EQ(paint.render->firstVisibleLine(), 1) << narrow(c.text);
        EXPECT_EQ(paint.render->lastLine(), c.lastLine) << narrow(c.text);
    }
}

TEST(ScriptRender, ViewBelowTheTextKeepsTheFirstVisibleLine) {
    Paint paint(L::Python, u"a\nb", kRect, 0, 150);
    EXPECT_TRUE(paint.render->runsByColour().empty());
    EXPECT_EQ(paint.render->firstVisibleLine(), 11);
    // The last line is not 2, where the text ends: it does not fall below the first visible line.
    EXPECT_EQ(paint.render->lastLine(), 11);
}

TEST(ScriptRender, CDeclarationsAboveTheViewCountButNothingBelowIsLexed) {
    std::u16string text = u"int early(void);\nstruct shape s;\n#define LIMIT 3\n";
    text += numberedLines(3);
    text += u"early; shape; LIMIT;\n";  // line 7: visible
    text += numberedLines(6);
    text += u"int late(void);\n";
    // A scroll of 60 skips four lines, and the 60-pixel view shows the next four.
    Paint paint(L::C, text, kRect, 0, 60);  // lines 5 to 8
    // The sets of learnt names belong to the C renderer alone. A cast to a reference throws if the
    // renderer is of another type, so no null check is needed.
    auto& c = dynamic_cast<CRender&>(*paint.render);
    EXPECT_TRUE(c.functions().count(u"early"));
    EXPECT_TRUE(c.types().count(u"shape"));
    EXPECT_TRUE(c.macros().count(u"LIMIT"));
    EXPECT_FALSE(c.functions().count(u"late"));
    // None of the three is followed by a parenthesis or stands in a declaration here, so each
    // colour comes from what was learnt above the view.
    EXPECT_EQ(paint.find(u"early")->colour, kDarkRed);
    EXPECT_EQ(paint.find(u"shape")->colour, kBlue);
    EXPECT_EQ(paint.find(u"LIMIT")->colour, kPurple);
    EXPECT_EQ(paint.find(u"early")->run.y, 50 + 6 * 15 - 60);
}

TEST(ScriptRender, GroupsComeInAscendingColourOrderWithTheirKeysColours) {
    // The text mixes keywords, grid names, a function, a string, a comment, numbers and a variable
    // so that many colour groups arise.
    Paint paint(L::Exprtk, u"var x := sum(B1, B2_) + foo('t') # c\n1.5 + y");
    const auto& groups = paint.render->runsByColour();
    // Guards against a pass by default: with few or no groups the loop below would check hardly
    // anything.
    ASSERT_GE(groups.size(), 6u);
    // Colours are ordered as numbers, with blue in the highest of the three bytes: dark red is
    // 0x001515A3 and so comes before navy, 0x00800000.
    uint32_t last = 0;
    bool first = true;
    KeywordTable& table = paint.tables.exprtk;
    for (const auto& [colour, runs] : groups) {
        // The first group is exempt because black is 0 and would not be greater than the starting
        // value.
        if (!first) {
            EXPECT_GT(colour, last);
        }
        first = false;
        last = colour;
        EXPECT_FALSE(runs.empty());
        for (size_t i = 0; i < runs.size(); ++i) {
            // Ties the run's key to its group: looked up again in the table the renderer used, the
            // key must give the colour it is filed under.
            EXPECT_EQ(table.colourOf(runs[i].key), colour) << narrow(runs[i].key);
            if (i > 0) {
                EXPECT_LT(runs[i - 1].text.data(), runs[i].text.data());  // text order
            }
        }
    }
}

// The expression table has no function style to begin with, so painting a call is what adds it, in
// black. The renderer must therefore work on the caller's table and not on a copy.
TEST(ScriptRender, MissingStyleKeyEntersTheTableWhenUsed) {
    Paint paint(L::Exprtk, u"foo(1)");
    EXPECT_TRUE(paint.tables.exprtk.contains(u"C_Function"));
    EXPECT_EQ(paint.tables.exprtk.colourOf(u"C_Function"), kBlack);
}

TEST(ScriptRender, SelectionRectangles) {
    // Offsets: ab is 0 and 1 with its feed at 2, cde is 3 to 5 with its feed at 6, the empty line
    // is just the feed at 7, and f, tab and g are 8, 9 and 10.
    const std::u16string text = u"ab\ncde\n\nf\tg";
    struct Case {
        size_t start, end;
        std::vector<SelectionRect> rects;
    };
    const Case cases[] = {
        {1, 5, {{110, 50, 120, 65}, {100, 65, 120, 80}}},  // b and its line feed, then cd
        {2, 3, {}},                                        // only a line feed
        {7, 8, {}},                                        // an empty line
        {4, 4, {}},                                        // empty selection
        {9, 10, {{110, 95, 150, 110}}},                    // a tab, four spaces wide
        {10, 99, {{150, 95, 160, 110}}},                   // past the end of the text
        {0, 11, {{100, 50, 120, 65}, {100, 65, 130, 80}, {100, 95, 160, 110}}},
    };
    // The taller rectangle holds all four lines, as selections cover only lines that were laid
    // out.
    Paint paint(L::C, text, ScreenRect{100, 50, 399, 200});
    for (const Case& c : cases)
        EXPECT_EQ(paint.render->selectionRects(c.start, c.end), c.rects) << c.start << ".." << c.end;
}

TEST(ScriptRender, SelectionCoversOnlyTheLaidOutLinesAndFollowsTheScroll) {
    Paint paint(L::Python, numberedLines(10), kRect, 5, 20);
    // The text is only 31 characters long, so the selection reaches past its end, and it also
    // covers lines outside the view.
    const std::vector<SelectionRect> rects = paint.render->selectionRects(0, 100);
    ASSERT_EQ(rects.size(), 5u);  // lines 2 to 6
    EXPECT_EQ(rects.front(), (SelectionRect{95, 45, 115, 60}));
    EXPECT_EQ(rects.back(), (SelectionRect{95, 105, 115, 120}));
}

TEST(ScriptRender, GridCellRectangleShorterThanALine) {
    // A grid cell: scroll 0, a rectangle 8 pixels high still shows its first line and no more.
    Paint paint(L::Exprtk, u"a + 1\nb", ScreenRect{10, 20, 89, 27});
    EXPECT_NE(paint.find(u"a"), nullptr);
    EXPECT_EQ(paint.find(u"b"), nullptr);
    EXPECT_EQ(paint.render->lineNumbers(), std::vector<int>{1});
}

// The base class can be created and run on its own, but it lays out no lines, so a selection over
// the text gives no rectangles either.
TEST(ScriptRender, BaseRendererDrawsNothing) {
    FixedMetrics metrics;
    KeywordTable table = makeCKeywords();
    ScriptRender render(metrics, table, kRect, 0, 0);
    render.render(u"int x;");
    EXPECT_TRUE(render.runsByColour().empty());
    EXPECT_TRUE(render.selectionRects(0, 6).empty());
}

TEST(ScriptRender, FactoryBuildsTheLanguagesRenderer) {
    FixedMetrics metrics;
    // An empty table is enough, since the renderers are only built here and never asked to render.
    KeywordTable table;
    // The pointer from get belongs to a temporary that lives to the end of the expression, so it
    // can be compared here but must not be kept.
    EXPECT_NE(dynamic_cast<ExprtkRender*>(makeScriptRender(L::Exprtk, metrics, table, kRect, 0, 0).get()), nullptr);
    EXPECT_NE(dynamic_cast<CRender*>(makeScriptRender(L::C, metrics, table, kRect, 0, 0).get()), nullptr);
    EXPECT_NE(dynamic_cast<PythonRender*>(makeScriptRender(L::Python, metrics, table, kRect, 0, 0).get()), nullptr);
}

}  // namespace
