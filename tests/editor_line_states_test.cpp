// Colouring a script from the line states kept across edits: after any edit, at any scroll position,
// the editor's paint (which lexes only from the first visible line) lays out exactly what lexing
// the whole text from its top lays out.
#include "editor/ScriptKeywords.h"
#include "editor/ScriptRenders.h"
#include "editor/TextEditorCore.h"
#include "editor_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <random>
#include <string>
#include <tuple>
#include <vector>

namespace {

using L = ScriptLanguage;

// 300 × 60 pixels: four lines of 15 pixels in view.
constexpr int kClientWidth = 300;
constexpr int kClientHeight = 60;

std::string narrow(std::u16string_view s) {
    std::string out;
    for (char16_t c : s) out += c == u'\n' ? '|' : c < 128 ? char(c) : '?';
    return out;
}

// What a paint laid out, with the runs' texts as offsets so that two paints of one text compare.
struct Layout {
    int firstVisibleLine = 0;
    int lastLine = 0;
    std::vector<size_t> lineStarts;
    std::vector<int> lineNumbers;
    std::vector<std::tuple<uint32_t, std::u16string, int, int, int, size_t, size_t>> runs;

    Layout(const ScriptRender& render, std::u16string_view text)
        : firstVisibleLine(render.firstVisibleLine()), lastLine(render.lastLine()), lineStarts(render.lineStarts()),
          lineNumbers(render.lineNumbers()) {
        for (const auto& [colour, group] : render.runsByColour())
            for (const StyleRun& r : group)
                runs.emplace_back(colour, std::u16string(r.key), r.xStart, r.y, r.xEnd,
                                  static_cast<size_t>(r.text.data() - text.data()), r.text.size());
    }
    bool operator==(const Layout&) const = default;
};

void PrintTo(const Layout& layout, std::ostream* os) {
    *os << "lines " << layout.firstVisibleLine << ".." << layout.lastLine << ", runs:";
    for (const auto& [colour, key, xStart, y, xEnd, offset, length] : layout.runs)
        *os << " [" << narrow(key) << " " << colour << " at " << offset << "+" << length << " x " << xStart << " y " << y
            << "]";
}

struct Editor {
    FixedMetrics metrics;
    TextEditorCore core{&metrics};
    ScriptKeywordTables editorTables;
    ScriptKeywordTables wholeTextTables;
    ScriptLanguage language;

    explicit Editor(ScriptLanguage lang, std::u16string_view text) : language(lang) {
        core.rendererMode = rendererModeOfLanguage(lang);
        core.setClientSize(kClientWidth, kClientHeight);
        core.setText(text);
    }

    void scrollToLine(size_t line, int intoLine = 0) {
        core.scrollTo(0, static_cast<int>(line) * metrics.lineHeight() + intoLine);
    }

    // The editor's paint at the current scroll beside a paint that lexes the whole text.
    void expectSameAsWholeText(const std::string& context) {
        const std::u16string& text = core.displayText();
        const auto incremental = core.renderScript(language, editorTables.of(language));
        ASSERT_NE(incremental, nullptr);
        const TextEditorRect area = core.textRect();
        const auto whole = makeScriptRender(language, metrics, wholeTextTables.of(language),
                                            {area.left, area.top, area.right - 1, area.bottom - 1}, core.scrollX(),
                                            core.scrollY());
        whole->render(text);
        ASSERT_EQ(Layout(*incremental, text), Layout(*whole, text))
            << context << "\nscroll y " << core.scrollY() << "\ntext: " << narrow(text);
    }

    // Every scroll position, from the bottom up and then from the top down.
    void expectSameEverywhere(const std::string& context) {
        const size_t lines = core.lineCount();
        for (size_t line = lines; line-- > 0;) {
            scrollToLine(line);
            expectSameAsWholeText(context + ", sweep up");
        }
        for (size_t line = 0; line < lines; ++line) {
            scrollToLine(line, 7);
            expectSameAsWholeText(context + ", sweep down");
        }
    }
};

std::u16string lines(std::initializer_list<const char16_t*> list) {
    std::u16string text;
    for (const char16_t* line : list) text += std::u16string(line) + u"\n";
    return text;
}

// One edit: `removed` characters at the "@" of the text replaced by `inserted` (two or more
// characters, or none, go in as they are; a single one gets the typing aids).
struct EditCase {
    const char* name;
    ScriptLanguage language;
    std::u16string text;
    size_t removed;
    std::u16string inserted;
    size_t viewBefore;  // the line at the top of the view painted before the edit
    size_t viewAfter;   // and the first one painted after it
};

void PrintTo(const EditCase& c, std::ostream* os) { *os << c.name; }

class LineStateEdits : public ::testing::TestWithParam<EditCase> {};

TEST_P(LineStateEdits, PaintEqualsLexingTheWholeText) {
    const EditCase& c = GetParam();
    const size_t at = c.text.find(u'@');
    ASSERT_NE(at, std::u16string::npos);
    std::u16string text = c.text;
    text.erase(at, 1);
    Editor editor(c.language, text);
    editor.scrollToLine(editor.core.lineCount() - 1);
    editor.expectSameAsWholeText("before, at the bottom");  // every line start known
    editor.scrollToLine(c.viewBefore);
    editor.expectSameAsWholeText("before");
    editor.core.select(at, at + c.removed);
    if (c.inserted.empty())
        editor.core.deleteSelection();
    else
        editor.core.insert(c.inserted);
    editor.scrollToLine(c.viewAfter);
    editor.expectSameAsWholeText("after the edit");
    editor.expectSameEverywhere("after the edit");
}

const std::u16string kCLines = lines({u"int a = 1;", u"char *s = \"t\";", u"int f(int x) {", u"\treturn x * N;",
                                      u"}", u"point p;", u"f(a); g(b);", u"int z = 2;", u"/* end */", u"done;"});

const EditCase kEditCases[] = {
    {"C comment opened in the middle", L::C, lines({u"int a;", u"int b;", u"@int c;", u"int d;", u"f(x);", u"int e;"}),
     0, u"/*", 0, 1},
    {"C comment opened below the view", L::C, lines({u"int a;", u"b(c);", u"d;", u"e;", u"@f;", u"int g;", u"h(i);",
                                                    u"j;"}),
     0, u"/* ", 0, 4},
    {"C comment closed", L::C, lines({u"int a;", u"/* b", u"c", u"d @", u"e", u"f(x);", u"g;"}), 0, u"*/", 3, 0},
    {"C comment opener deleted", L::C, lines({u"int a;", u"@/* b", u"c", u"d", u"e */ f(x);", u"g;"}), 2, u"", 4, 2},
    {"C line feed removed inside a comment", L::C, lines({u"/* a", u"b@", u"c */ int d;", u"e;"}), 1, u"", 2, 1},
    {"C string opened", L::C, lines({u"a = 1;", u"b = @2;", u"c = 3;", u"d = \"x\";", u"e(f);"}), 0, u"\"q", 0, 2},
    {"C line feed typed inside a string", L::C, lines({u"s = \"ab@cd\";", u"t = 1;", u"u(v);"}), 0, u"\n", 0, 1},
    {"C backslash before a line feed in a string", L::C, lines({u"s = \"ab@", u"t = 1;", u"u\";", u"v;"}), 0,
     u"\\", 0, 1},
    {"C enum body opened above the names", L::C, lines({u"@", u"A;", u"B;", u"C;", u"}", u"A; B;"}), 0,
     u"enum e {", 4, 2},
    {"C enum body closed", L::C, lines({u"enum e {", u"A,", u"B@", u"C;", u"A; C;", u"x;"}), 0, u" }", 3, 2},
    {"C struct declared above the view", L::C, u"@" + kCLines, 0, u"struct point q;\n", 8, 8},
    {"C function declaration removed above the view", L::C, lines({u"@int area(void);", u"a;", u"b;", u"c;", u"d;",
                                                                  u"area; x;"}),
     16, u"", 3, 3},
    {"C macro added in the view", L::C, lines({u"a;", u"b;", u"@", u"N; M;", u"x;"}), 0, u"#define N 3", 1, 0},
    {"C lines replaced by a paste", L::C, kCLines.substr(0, 12) + u"@" + kCLines.substr(12), 60, u"/* x\ny\nz", 0, 0},
    {"Python triple quote opened", L::Python, lines({u"a = 1", u"@b = 2", u"def run():", u"\tc = 'x'", u"d = \"\"\"",
                                                     u"e", u"\"\"\"", u"f = 3"}),
     0, u"\"\"\"", 0, 1},
    {"Python triple quote closed", L::Python, lines({u"a = '''", u"b", u"c@", u"class Item:", u"d = 'x'"}), 0,
     u"'''", 2, 0},
    {"Python quote hidden by a comment", L::Python, lines({u"a = 1 @'b", u"c = 2", u"d = 'e'", u"f(g)"}), 0, u"# ", 0,
     1},
    {"Python lines deleted across a string", L::Python, lines({u"a = '''x", u"b@", u"c", u"d'''", u"class K:",
                                                               u"e = 1"}),
     6, u"", 1, 0},
    {"expression comment opened", L::Exprtk, lines({u"var x := 1;", u"@y := B12 + 2;", u"sum(1, 2);", u"z := 'a';",
                                                    u"*/ w := B1_;"}),
     0, u"/*", 0, 1},
    {"expression string opened", L::Exprtk, lines({u"x := @1;", u"y := B2;", u"z := 'q';", u"foo(1);"}), 0, u"'w",
     0, 1},
};

INSTANTIATE_TEST_SUITE_P(All, LineStateEdits, ::testing::ValuesIn(kEditCases));

// Random edits of the kinds that change what a line starts with, painted at random scroll
// positions in between, so that the states are sometimes known only part of the way down.
class RandomEdits : public ::testing::TestWithParam<ScriptLanguage> {};

TEST_P(RandomEdits, PaintEqualsLexingTheWholeText) {
    const ScriptLanguage language = GetParam();
    const std::vector<std::u16string> pieces = {
        u"/*", u"*/", u"\"", u"'", u"'''", u"\"\"\"", u"\n", u"\n\n", u"#", u"//", u"\\", u"struct s ", u"s",
        u"enum e { A, B", u"}", u"{", u"(", u")", u"f", u"int f(x)", u"#define N 1", u"N", u"A", u"typedef t;", u"t",
        u"x", u"1", u" ", u"\t", u"class K:", u"def g(", u"K", u"g", u"B1", u"B2_", u"sum(", u"/", u"*", u";"};
    std::mt19937 random(20270102);
    auto below = [&](size_t bound) { return bound == 0 ? size_t(0) : size_t(random() % bound); };
    std::u16string start;
    for (int i = 0; i < 120; ++i) start += pieces[below(pieces.size())] + (i % 3 == 0 ? u"\n" : u" ");
    Editor editor(language, start);
    editor.expectSameEverywhere("the first text");

    constexpr int kEdits = 400;
    constexpr int kSweepEvery = 80;
    for (int step = 1; step <= kEdits; ++step) {
        TextEditorCore& core = editor.core;
        const size_t size = core.displayText().size();
        const size_t at = below(size + 1);
        switch (below(8)) {
        case 0:
        case 1:
            core.setCaret(at);
            core.insert(pieces[below(pieces.size())]);
            break;
        case 2: {  // a typed character, with the typing aids
            const char16_t unit = pieces[below(pieces.size())][0];
            core.setCaret(at);
            core.character(unit == u'\n' ? u'\r' : unit, {});
            break;
        }
        case 3:
            core.select(at, std::min(size, at + below(30)));
            core.insert(pieces[below(pieces.size())] + pieces[below(pieces.size())]);
            break;
        case 4:
            core.select(at, std::min(size, at + below(12)));
            core.deleteBackward();
            break;
        case 5:
            core.setCaret(at);
            core.deleteForward();
            break;
        case 6: core.undo(); break;
        default: core.redo(); break;
        }
        if (below(3) != 0) {
            editor.scrollToLine(below(core.lineCount()), static_cast<int>(below(15)));
            editor.expectSameAsWholeText("edit " + std::to_string(step));
        }
        if (step % kSweepEvery == 0) editor.expectSameEverywhere("edit " + std::to_string(step));
        if (HasFatalFailure()) return;
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, RandomEdits, ::testing::Values(L::C, L::Python, L::Exprtk),
                         [](const ::testing::TestParamInfo<ScriptLanguage>& info) {
                             return std::string(info.param == L::C        ? "C"
                                                : info.param == L::Python ? "Python"
                                                                          : "Expression");
                         });

// A paint that stopped lexing at its view leaves the starts below it as they were; an edit between
// the comment it saw opened and its view must not make those old starts count again.
TEST(LineStates, EditBetweenAnOpenedCommentAndWhereTheLastPaintStopped) {
    std::u16string text;
    for (int i = 0; i < 20; ++i) text += u"int v" + std::u16string(1, char16_t(u'a' + i)) + u";\n";
    Editor editor(L::C, text);
    editor.scrollToLine(editor.core.lineCount() - 1);
    editor.expectSameAsWholeText("every start known");
    editor.core.setCaret(editor.core.lineStart(2));
    editor.core.insert(u"/*");  // never closed: every line below is a comment
    editor.scrollToLine(5);
    editor.expectSameAsWholeText("the comment seen down to the view");
    editor.core.setCaret(editor.core.lineStart(4));
    editor.core.insert(u"xy");  // inside the comment: the line after it starts as before
    editor.scrollToLine(10);
    editor.expectSameAsWholeText("below where the last paint stopped");
}

// Typing in the view after the whole text was painted from its bottom lexes nothing above the
// view: its colours need the names declared far above, which only the kept states still know.
TEST(LineStates, NamesDeclaredFarAboveStillColourTheViewWhileTyping) {
    std::u16string text = u"struct shape a;\n#define LIMIT 3\nint area(void);\n";
    for (int i = 0; i < 200; ++i) text += u"x;\n";
    text += u"shape; LIMIT; area;\n";
    Editor editor(L::C, text);
    editor.core.setCaret(editor.core.displayText().size());
    editor.expectSameAsWholeText("before typing");  // the first key makes the text's buffer grow
    for (char16_t unit : std::u16string(u"shape LIMIT area ")) {
        editor.core.character(unit, {});
        editor.expectSameAsWholeText("typing at the end");
    }
    const auto render = editor.core.renderScript(L::C, editor.editorTables.of(L::C));
    int coloured = 0;
    for (const auto& [colour, runs] : render->runsByColour())
        for (const StyleRun& run : runs)
            if (run.text == u"shape" || run.text == u"LIMIT" || run.text == u"area") {
                EXPECT_NE(run.key, kStyleVar) << narrow(run.text);
                ++coloured;
            }
    EXPECT_EQ(coloured, 6);
}

}  // namespace
