// The text editor core: typing aids, edit history, password, keys, geometry, mouse, wheel and appending.
#include "editor/TextEditorCore.h"
#include "editor_test_support.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string narrow(const std::u16string& text) {
    std::string out;
    for (char16_t unit : text) out += unit < 128 ? static_cast<char>(unit) : '?';
    return out;
}

// An editor of 300 × 150 pixels: ASCII characters 10 pixels wide, lines 15 high.
struct Editor {
    FixedMetrics metrics;
    TextEditorCore core{&metrics};

    Editor() { core.setClientSize(300, 150); }

    // Types characters as WM_CHAR delivers them (Enter as a carriage return).
    void type(std::u16string_view keys, TextEditorModifiers modifiers = {}) {
        for (char16_t unit : keys) core.character(unit == u'\n' ? u'\r' : unit, modifiers);
    }
    TextEditorReaction key(int code, TextEditorModifiers modifiers = {}) { return core.keyDown(code, modifiers); }
    std::string text() const { return narrow(core.text()); }
};

TEST(TextEditorTyping, BracketsQuotesAndIndentation) {
    struct Case {
        const char16_t* before;  // the text, with the caret at its end
        const char16_t* typed;
        const char* after;
        size_t caret;
    };
    const Case cases[] = {
        {u"", u"(", "()", 1},
        {u"", u"(x", "(x)", 2},
        {u"", u"[", "[]", 1},
        {u"", u"{", "{}", 1},
        {u"", u"\"", "\"\"", 1},
        {u"", u"'", "''", 1},
        {u"", u"a)", "a)", 2},
        // Enter keeps the line's leading tabs, and adds one after an opening brace.
        {u"\tx", u"\n", "\tx\n\t", 4},
        {u"\tif {", u"\n", "\tif {\n\t\t", 8},
        {u"\t\t", u"\n", "\t\t\n\t\t", 5},
        // Between a brace pair: the caret on an indented line, the closing brace below at the
        // indentation of the opening one.
        {u"", u"{\n", "{\n\t\n}", 3},
        {u"\tf", u"{\n", "\tf{\n\t\t\n\t}", 6},
    };
    for (const Case& c : cases) {
        Editor e;
        e.core.setText(c.before);
        e.type(c.typed);
        EXPECT_EQ(e.text(), c.after) << narrow(c.before) << " + " << narrow(c.typed);
        EXPECT_EQ(e.core.caret(), c.caret) << narrow(c.before) << " + " << narrow(c.typed);
    }
}

// As code editors do it: a closing bracket or quote typed where the editor's own partner stands
// steps over it, and Backspace right after an opening character takes its partner with it. The
// partners the editor did not add, and those the caret has left, are characters like any other.
TEST(TextEditorTyping, PartnersAreSteppedOverAndRemovedWithTheirOpening) {
    constexpr char16_t kLeft = 1;   // in the typed keys: the Left arrow
    constexpr char16_t kRight = 2;  // the Right arrow; \b is Backspace
    struct Case {
        const char16_t* before;
        size_t caretBefore;
        const char16_t* typed;
        const char* after;
        size_t caret;
    };
    const Case cases[] = {
        {u"", 0, u"f(x)", "f(x)", 4},
        {u"", 0, u"set_(1, 2, 'ab');", "set_(1, 2, 'ab');", 17},
        {u"", 0, u"a[(\"s\")]", "a[(\"s\")]", 8},
        {u"", 0, u"((", "(())", 2},
        {u"", 0, u"(())", "(())", 4},
        {u"", 0, u"''", "''", 2},
        {u"", 0, u"(\b", "", 0},
        {u"", 0, u"'\b", "", 0},
        {u"", 0, u"f(x\b\b", "f", 1},
        {u"", 0, u"((\b\b", "", 0},
        {u" y", 0, u"(\b", " y", 0},
        // Once the caret has left a pair, its partner is a character like any other.
        {u"", 0, u"(" "\x01" "\x02" ")", "())", 2},
        {u"", 0, u"(x" "\x01" "\x01" "\x02\b", "x)", 0},
        // Partners the editor did not add.
        {u")", 0, u")", "))", 1},
        {u"()", 1, u"\b", ")", 0},
        // No partner before a word, nor for a quote right after one.
        {u"x", 0, u"(", "(x", 1},
        {u"", 0, u"don't", "don't", 5},
        {u"", 0, u"r'a'", "r'a'", 4},
        {u"", 0, u"('a')", "('a')", 5},
    };
    for (const Case& c : cases) {
        Editor e;
        e.core.setText(c.before);
        e.core.setCaret(c.caretBefore);
        for (char16_t unit : std::u16string_view(c.typed)) {
            if (unit == kLeft)
                e.key(KeyLeft);
            else if (unit == kRight)
                e.key(KeyRight);
            else if (unit == u'\b')
                e.key(KeyBackspace);
            else
                e.type(std::u16string_view(&unit, 1));
        }
        EXPECT_EQ(e.text(), c.after) << narrow(c.before) << " + " << narrow(c.typed);
        EXPECT_EQ(e.core.caret(), c.caret) << narrow(c.before) << " + " << narrow(c.typed);
    }
}

// The pair and its removal are one step each in the history.
TEST(TextEditorHistory, PairAndItsRemovalUndoAsOneStep) {
    Editor e;
    e.type(u"f(");
    e.key(KeyBackspace);
    EXPECT_EQ(e.text(), "f");
    e.key(KeyZ, {.ctrl = true});
    EXPECT_EQ(e.text(), "f()");
    EXPECT_EQ(e.core.caret(), 2u);
    e.key(KeyZ, {.ctrl = true});
    EXPECT_EQ(e.text(), "f");
}

TEST(TextEditorTyping, SelectionIsReplacedAndNothingChangesWhenReadOnly) {
    Editor e;
    e.core.setText(u"hello world");
    e.core.select(0, 5);
    e.type(u"X");
    EXPECT_EQ(e.text(), "X world");
    EXPECT_EQ(e.core.caret(), 1u);
    EXPECT_TRUE(e.core.selection().empty());

    e.core.editable = false;
    e.type(u"abc");
    e.key(KeyBackspace);
    e.key(KeyDelete);
    e.core.insert(u"pasted");
    EXPECT_EQ(e.text(), "X world");
}

TEST(TextEditorHistory, TypingAndDeletingGroupByCharacterClass) {
    struct Case {
        const char16_t* typed;
        std::vector<const char*> afterEachUndo;
    };
    const Case cases[] = {
        {u"abc", {""}},
        {u"ab.c", {"ab.", "ab", ""}},
        {u"ab cd", {"ab ", "ab", ""}},
        {u"x..y", {"x..", "x", ""}},
        {u"中文ab", {"??", ""}},
    };
    for (const Case& c : cases) {
        Editor e;
        e.type(c.typed);
        for (const char* expected : c.afterEachUndo) {
            e.key(KeyZ, {.ctrl = true});
            EXPECT_EQ(e.text(), expected) << narrow(c.typed);
        }
        e.key(KeyZ, {.ctrl = true});  // nothing left to undo
        EXPECT_EQ(e.text(), "");
        for (size_t i = 0; i < c.afterEachUndo.size(); ++i) e.key(KeyY, {.ctrl = true});
        EXPECT_EQ(e.core.text(), std::u16string(c.typed)) << narrow(c.typed);
        EXPECT_EQ(e.core.caret(), e.core.text().size());
    }
}

TEST(TextEditorHistory, BackspaceAndDeleteRunsUndoAtOnce) {
    Editor e;
    e.core.setText(u"one two");
    EXPECT_EQ(e.core.history().undoCount(), 0u);
    for (int i = 0; i < 3; ++i) e.key(KeyBackspace);
    EXPECT_EQ(e.text(), "one ");
    e.key(KeyBackspace);  // a blank: another class, another record
    e.key(KeyZ, {.ctrl = true});
    EXPECT_EQ(e.text(), "one ");
    e.key(KeyZ, {.ctrl = true});
    EXPECT_EQ(e.text(), "one two");
    EXPECT_EQ(e.core.caret(), 7u);

    e.core.setCaret(0);
    for (int i = 0; i < 3; ++i) e.key(KeyDelete);
    EXPECT_EQ(e.text(), " two");
    e.key(KeyZ, {.ctrl = true});
    EXPECT_EQ(e.text(), "one two");
    EXPECT_EQ(e.core.caret(), 0u);

    // A new edit after an undo forgets what could be redone.
    e.key(KeyZ, {.ctrl = true});
    e.type(u"!");
    e.key(KeyY, {.ctrl = true});
    EXPECT_EQ(e.text(), "!one two");
}

TEST(TextEditorTyping, SingleLineDropsLineFeedsFromPastesAndSetText) {
    Editor e;
    e.core.multiLine = false;
    e.core.insert(u"one\r\ntwo\nthree");
    EXPECT_EQ(e.text(), "onetwothree");
    e.core.setText(u"a\r\nb");
    EXPECT_EQ(e.text(), "ab");
    // Multi-line keeps the line feeds, never a carriage return.
    Editor multi;
    multi.core.insert(u"one\r\ntwo");
    EXPECT_EQ(multi.text(), "one\ntwo");
}

TEST(TextEditorTyping, TabIndentsTheLinesOfASelection) {
    struct Case {
        const char16_t* text;
        size_t anchor, caret;
        bool shift;
        const char* after;
        size_t start, end;  // the selection afterwards
    };
    const Case cases[] = {
        // Inside one line the selection is replaced by a tab.
        {u"abc", 0, 2, false, "\tc", 1, 1},
        // Across two lines both are indented, and stay selected.
        {u"ab\ncd\nef", 1, 4, false, "\tab\n\tcd\nef", 0, 6},
        {u"ab\ncd", 5, 0, false, "\tab\n\tcd", 0, 7},
        // Shift removes one leading tab where there is one.
        {u"\tab\ncd\n\t\tef", 0, 11, true, "ab\ncd\n\tef", 0, 9},
    };
    for (const Case& c : cases) {
        Editor e;
        e.core.setText(c.text);
        e.core.select(c.anchor, c.caret);
        e.type(u"\t", {.shift = c.shift});
        EXPECT_EQ(e.text(), c.after) << narrow(c.text);
        EXPECT_EQ(e.core.selection().start, c.start) << narrow(c.text);
        EXPECT_EQ(e.core.selection().end, c.end) << narrow(c.text);
        e.key(KeyZ, {.ctrl = true});
        EXPECT_EQ(e.core.text(), std::u16string(c.text)) << "one undo takes it back";
    }
}

TEST(TextEditorPassword, ShowsStarsCopiesStarsAndCommitsTheRealText) {
    Editor e;
    e.core.inPlace = true;
    e.core.hasCommit = true;
    e.core.setPassword(true);
    e.type(u"pw1");
    EXPECT_EQ(narrow(e.core.displayText()), "***");
    EXPECT_EQ(e.text(), "pw1");
    e.key(KeyLeft);
    e.key(KeyBackspace);
    EXPECT_EQ(e.text(), "p1");
    EXPECT_EQ(narrow(e.core.displayText()), "**");
    e.core.selectAll();
    EXPECT_EQ(e.key(KeyC, {.ctrl = true}).kind, TextEditorReaction::Copy);
    EXPECT_EQ(narrow(e.core.selectedText()), "**");
    const TextEditorReaction commit = e.key(KeyEnter);
    EXPECT_EQ(commit.kind, TextEditorReaction::Commit);
    EXPECT_EQ(e.text(), "p1");
    e.core.setText(u"secret");
    EXPECT_EQ(narrow(e.core.displayText()), "******");
}

TEST(TextEditorKeys, EnterAndTabCommitOnlyInPlaceOutsideScripts) {
    struct Case {
        bool inPlace;
        RendererMode mode;
        int key;
        bool alt;
        TextEditorReaction::Kind reaction;
        const char* text;  // after the key and the character it produces
    };
    const Case cases[] = {
        {true, RendererMode::Plain, KeyEnter, false, TextEditorReaction::Commit, "ab"},
        {true, RendererMode::Plain, KeyTab, false, TextEditorReaction::Commit, "ab"},
        {true, RendererMode::Plain, KeyEnter, true, TextEditorReaction::Redraw, "ab\n"},  // Alt+Enter: a line break
        {true, RendererMode::Expression, KeyEnter, false, TextEditorReaction::Nothing, "ab\n"},
        {true, RendererMode::C, KeyTab, false, TextEditorReaction::Nothing, "ab\t"},
        {true, RendererMode::Python, KeyEnter, false, TextEditorReaction::Nothing, "ab\n"},
        {false, RendererMode::Plain, KeyEnter, false, TextEditorReaction::Nothing, "ab\n"},
        {true, RendererMode::Plain, KeyEscape, false, TextEditorReaction::Cancel, "ab"},
    };
    for (const Case& c : cases) {
        Editor e;
        e.core.inPlace = c.inPlace;
        e.core.hasCommit = true;
        e.core.rendererMode = c.mode;
        e.type(u"ab");
        const TextEditorReaction r = e.key(c.key, {.alt = c.alt});
        EXPECT_EQ(r.kind, c.reaction) << c.key << " mode " << static_cast<int>(c.mode);
        if (r.kind == TextEditorReaction::Commit || r.kind == TextEditorReaction::Cancel) {
            EXPECT_EQ(r.key, c.key);
        } else if (!c.alt) {
            e.core.character(static_cast<char16_t>(c.key), {});
        }
        EXPECT_EQ(e.text(), c.text) << c.key << " mode " << static_cast<int>(c.mode);
    }
    Editor quiet;
    quiet.core.escapeEnabled = false;
    EXPECT_EQ(quiet.key(KeyEscape).kind, TextEditorReaction::Nothing);
    quiet.core.multiLine = false;
    EXPECT_EQ(quiet.core.character(u'\r', {}).kind, TextEditorReaction::Nothing) << "no commit callback";
}

TEST(TextEditorKeys, CaretMovesAndShiftExtends) {
    Editor e;
    e.core.setText(u"abcd\nef\nghij");
    e.core.setCaret(3);  // before d
    struct Step {
        int key;
        TextEditorModifiers modifiers;
        size_t caret, start, end;
    };
    const Step steps[] = {
        {KeyDown, {}, 7, 7, 7},             // line 2 is shorter: its end
        {KeyDown, {}, 10, 10, 10},          // back at x = 20 on line 3 (ab|cd)
        {KeyHome, {.shift = true}, 8, 8, 10},
        {KeyUp, {.shift = true}, 5, 5, 10},
        {KeyRight, {}, 10, 10, 10},         // to the selection's end
        {KeyEnd, {}, 12, 12, 12},
        {KeyLeft, {.shift = true}, 11, 11, 12},
        {KeyLeft, {}, 11, 11, 11},          // to the selection's start
        {KeyHome, {.ctrl = true}, 0, 0, 0},
        {KeyLeft, {}, 0, 0, 0},             // not past the start
        {KeyEnd, {.ctrl = true}, 12, 12, 12},
        {KeyRight, {}, 12, 12, 12},
        {KeyA, {.ctrl = true}, 12, 0, 12},
        {KeyUp, {}, 7, 7, 7},
    };
    for (const Step& s : steps) {
        e.key(s.key, s.modifiers);
        EXPECT_EQ(e.core.caret(), s.caret) << "key " << s.key;
        EXPECT_EQ(e.core.selection().start, s.start) << "key " << s.key;
        EXPECT_EQ(e.core.selection().end, s.end) << "key " << s.key;
    }
    // Cut asks the window only when something is selected.
    e.core.setCaret(2);
    EXPECT_EQ(e.key(KeyX, {.ctrl = true}).kind, TextEditorReaction::Nothing);
    e.core.select(0, 2);
    EXPECT_EQ(e.key(KeyX, {.ctrl = true}).kind, TextEditorReaction::Cut);
    EXPECT_EQ(e.core.character(22, {.ctrl = true}).kind, TextEditorReaction::Paste);
}

TEST(TextEditorGeometry, CaretPositionsHitTestsAndExtent) {
    Editor e;
    e.core.offsets[0] = 2;
    e.core.offsets[1] = 1;
    e.core.extentMargin = 2;
    e.core.setClientSize(300, 150);
    e.core.setText(u"ab\tc\n中x\n");
    EXPECT_EQ(e.core.lineCount(), 3u);
    EXPECT_EQ(e.core.contentWidth(), 70 + 10 + 2);  // "ab", a tab of four spaces, "c"; the line feed a space
    EXPECT_EQ(e.core.contentHeight(), 3 * 15 + 2);
    EXPECT_EQ(e.core.caretPoint(0), (TextEditorCore::Point{2, 1}));
    EXPECT_EQ(e.core.caretPoint(3), (TextEditorCore::Point{62, 1}));
    EXPECT_EQ(e.core.caretPoint(6), (TextEditorCore::Point{22, 16}));
    EXPECT_EQ(e.core.caretPoint(8), (TextEditorCore::Point{2, 31}));

    struct Hit {
        int x, y;
        size_t index;
    };
    const Hit hits[] = {
        {2, 1, 0}, {6, 5, 0}, {7, 5, 1},    // the left and right halves of "a"
        {40, 5, 2}, {43, 5, 3},             // the tab is 40 wide
        {200, 5, 4},                        // beyond the line: its end, before the line feed
        {11, 20, 5}, {12, 20, 6},           // "中" is 20 wide
        {-50, 20, 5},
        {5, -40, 0},                        // above the text: the first line
        {5, 40, 8},                         // the empty last line
        {5, 140, 8},                        // below the last line: the text's length
    };
    for (const Hit& h : hits) EXPECT_EQ(e.core.hitTest(h.x, h.y), h.index) << h.x << "," << h.y;

    // The gutter moves the text to the right.
    e.core.gutter = true;
    e.core.gutterWidth = 48;
    EXPECT_EQ(e.core.caretPoint(0), (TextEditorCore::Point{50, 1}));
    EXPECT_EQ(e.core.textRect().left, 50);
}

TEST(TextEditorGeometry, TheCaretIsScrolledIntoView) {
    Editor e;
    e.core.setClientSize(100, 45);  // ten ASCII characters, three lines
    e.core.extentMargin = 0;
    e.core.setText(u"0123456789abcdefghij\n1\n2\n3\n4");
    EXPECT_EQ(e.core.scrollY(), 0);  // a new text shows its top
    e.core.setCaret(e.core.text().size());
    // The caret is at the end of the last line: scrolled down, not sideways.
    EXPECT_EQ(e.core.scrollY(), 5 * 15 - 45);
    EXPECT_EQ(e.core.scrollX(), 0);
    EXPECT_TRUE(e.core.caretShown());
    e.core.setCaret(15);
    EXPECT_EQ(e.core.scrollY(), 0);
    EXPECT_EQ(e.core.caretPoint(15).x, 90);  // 150 + one space - 100 scrolled, clamped to the content
    EXPECT_EQ(e.core.scrollX(), 60);
    e.core.setCaret(0);
    EXPECT_EQ(e.core.scrollX(), 0);
    // The scroll offsets stay within the content.
    EXPECT_FALSE(e.core.scrollTo(-10, -10));
    EXPECT_TRUE(e.core.scrollTo(1000, 1000));
    EXPECT_EQ(e.core.scrollX(), 210 - 100);
    EXPECT_EQ(e.core.scrollY(), 75 - 45);
}

TEST(TextEditorMouse, ClicksDragsAndWordSelection) {
    Editor e;
    e.core.setText(u"foo_1 += bar;  x\nnext");
    e.core.buttonDown(21, 5, false);  // after "fo"
    EXPECT_EQ(e.core.caret(), 2u);
    e.core.mouseMove(71, 5);
    EXPECT_EQ(e.core.selection(), (TextSelection{2, 2, 7}));
    e.core.buttonDown(101, 5, true);  // Shift+click extends from the anchor
    EXPECT_EQ(e.core.selection(), (TextSelection{2, 2, 10}));

    struct Word {
        int x;
        size_t start, end;
    };
    const Word words[] = {
        {15, 0, 5},    // foo_1: letters, digits and "_"
        {65, 6, 8},    // +=
        {52, 0, 5},    // the blank after foo_1 takes the class of the character before it
        {135, 13, 15}, // two blanks after ";": the blank run
        {250, 15, 16}, // beyond the line's end: the word before
    };
    for (const Word& w : words) {
        e.core.doubleClick(w.x, 5, false);
        EXPECT_EQ(e.core.selection().start, w.start) << w.x;
        EXPECT_EQ(e.core.selection().end, w.end) << w.x;
        EXPECT_EQ(e.core.caret(), w.end) << w.x;
    }
}

TEST(TextEditorWheel, ScrollsZoomsAndReportsWhatItCouldNotUse) {
    Editor e;
    e.core.setClientSize(100, 45);
    e.core.setText(u"1\n2\n3\n4\n5\n6\n7\n8\n9\n10");
    e.core.setCaret(0);
    EXPECT_EQ(e.core.wheel(-120, false, false).kind, TextEditorReaction::Redraw);
    EXPECT_EQ(e.core.scrollY(), 64);
    EXPECT_EQ(e.core.wheel(120, false, false).kind, TextEditorReaction::Redraw);
    EXPECT_EQ(e.core.wheel(120, false, false).kind, TextEditorReaction::WheelUnused);
    EXPECT_EQ(e.core.wheel(-120, false, true).kind, TextEditorReaction::WheelUnused);  // nothing to the right
    e.core.fontHeight = 12;
    EXPECT_EQ(e.core.wheel(120, true, false).kind, TextEditorReaction::NewFont);
    EXPECT_EQ(e.core.fontHeight, 14);
    for (int i = 0; i < 5; ++i) e.core.wheel(-120, true, false);
    EXPECT_EQ(e.core.fontHeight, 8);  // never smaller than 8
}

TEST(TextEditorText, AppendKeepsTheEndInView) {
    Editor e;
    e.core.setClientSize(100, 45);
    e.core.setText(u"first\n");
    e.core.appendText(u"a\r\nb\nc\nd");
    EXPECT_EQ(e.text(), "first\na\nb\nc\nd");
    EXPECT_EQ(e.core.caret(), e.core.text().size());
    EXPECT_TRUE(e.core.caretShown());
    EXPECT_GT(e.core.scrollY(), 0);
}

}  // namespace

namespace {

// The line tables kept up to date edit by edit agree with measuring the whole text afresh.
TEST(TextEditorGeometry, EditsKeepTheLineMeasuresOfAFreshText) {
    Editor e;
    e.core.setText(u"short\na 中 longer line\n\tx\nend");
    auto agreesWithAFreshText = [&](const char* step) {
        Editor fresh;
        fresh.core.setText(e.core.text());
        EXPECT_EQ(e.core.lineCount(), fresh.core.lineCount()) << step;
        EXPECT_EQ(e.core.contentWidth(), fresh.core.contentWidth()) << step;
        EXPECT_EQ(e.core.contentHeight(), fresh.core.contentHeight()) << step;
        for (size_t line = 0; line < fresh.core.lineCount(); ++line)
            EXPECT_EQ(e.core.lineStart(line), fresh.core.lineStart(line)) << step << " line " << line;
    };
    e.core.select(3, 10);  // across the first line feed
    e.core.insert(u"A\nBB\nCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCC");
    agreesWithAFreshText("a paste of three lines over two");
    e.key(KeyBackspace);
    e.core.setCaret(0);
    e.key(KeyDelete);
    agreesWithAFreshText("deletions");
    e.core.select(0, e.core.text().size() - 2);
    e.key(KeyBackspace);
    agreesWithAFreshText("almost everything deleted");
    for (int i = 0; i < 4; ++i) e.key(KeyZ, {.ctrl = true});
    agreesWithAFreshText("undone");
    e.key(KeyY, {.ctrl = true});
    e.core.appendText(u"\nmore\n");
    agreesWithAFreshText("redone and appended");
}

}  // namespace
