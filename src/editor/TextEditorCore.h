#pragma once
// Everything of the "TextEditor" editor control that needs no window: the text with its filtering,
// password display, caret and selection, the edit history, the typing aids (automatic indentation,
// closing of brackets and quotes, tab indent of a selection), the geometry (caret position, hit
// testing, content extent, scrolling) over a text-measuring interface, the syntax colours of the view
// (lexed from the line states it keeps across edits), and what each key, character, click and wheel
// turn does. The window (TextEditor) feeds it messages and carries out the reactions that
// need the system: the clipboard, the host's callbacks, a new font.
#include "editor/EditHistory.h"
#include "commands/TextMetrics.h"
#include "editor/ScriptLanguage.h"
#include "editor/ScriptLineStates.h"
#include "editor/ScriptRender.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// Virtual-key codes the editor reacts to, as the system numbers them.
enum TextEditorKey : int {
    KeyBackspace = 8, KeyTab = 9, KeyLineFeed = 10, KeyEnter = 13, KeyEscape = 27, KeyPageUp = 33,
    KeyPageDown = 34, KeyEnd = 35, KeyHome = 36, KeyLeft = 37, KeyUp = 38, KeyRight = 39, KeyDown = 40,
    KeyDelete = 46, KeyA = 'A', KeyC = 'C', KeyX = 'X', KeyY = 'Y', KeyZ = 'Z',
};

struct TextEditorModifiers {
    bool ctrl = false;
    bool shift = false;
    bool alt = false;
};

// What the window has to do after the core handled an input.
struct TextEditorReaction {
    enum Kind { Nothing, Redraw, Commit, Cancel, Copy, Cut, Paste, NewFont, WheelUnused };
    Kind kind = Nothing;
    int key = 0;  // Commit and Cancel: the key that asked for it (9, 10, 13 or 27)
};

// A rectangle of the window's client area: left and top inside, right and bottom just outside.
struct TextEditorRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    int width() const { return right - left; }
    int height() const { return bottom - top; }
};

class TextEditorCore {
public:
    // ---- settings the host sets directly
    bool inPlace = false;      // the cell editor: Enter and Tab commit (outside script modes)
    RendererMode rendererMode = RendererMode::Plain;
    bool editable = true;
    bool escapeEnabled = true;
    bool multiLine = true;     // when false every inserted line feed is dropped
    bool hasCommit = false;    // a commit callback exists (the window keeps the callback itself)
    int extentMargin = 32;     // pixels added to the content width and height
    int horizontalWheelStep = 32;
    int verticalWheelStep = 64;
    int fontHeight = 12;
    bool gutter = false;
    int gutterWidth = 48;
    // Insets of the text rectangle from the client rectangle: left, top, right, bottom.
    int offsets[4] = {0, 0, 0, 0};

    explicit TextEditorCore(TextMetrics* metrics = nullptr) : mMetrics(metrics) {}
    void setMetrics(TextMetrics* metrics) { mMetrics = metrics; }

    // ---- text
    // Replaces the text, forgets the history, scrolls to the top; the caret goes to the end.
    void setText(std::u16string_view text);
    // Adds text at the end; the caret becomes the length of the added piece, as the output window
    // expects, and is scrolled into view.
    void appendText(std::u16string_view text);
    // What is shown: the text, or one "*" a character in password mode.
    const std::u16string& displayText() const { return mText; }
    // What the host gets: the real text in password mode.
    const std::u16string& text() const { return mPassword ? mRealText : mText; }
    bool password() const { return mPassword; }
    void setPassword(bool on);
    // The selected part of the displayed text (stars in password mode).
    std::u16string selectedText() const;

    // ---- caret and selection
    size_t caret() const { return mCaret; }
    const TextSelection& selection() const { return mSelection; }
    void setCaret(size_t caret);  // the selection empties at the caret
    void select(size_t anchor, size_t caret);
    void selectAll();

    // ---- editing (each does nothing when not editable)
    // Inserts typed, pasted or composed text: the selection is replaced; a single character gets the
    // typing aids (indentation after a line feed, closing partners of brackets and quotes, and a
    // step over such a partner when it is typed where it stands).
    void insert(std::u16string_view text);
    void deleteBackward();
    void deleteForward();
    void deleteSelection();
    // Tab over a selection that spans lines: one tab more (Shift: one leading tab less) per line.
    void indentLines(bool unindent);
    void undo();
    void redo();
    const EditHistory& history() const { return mHistory; }

    // ---- input, as the window receives it
    TextEditorReaction keyDown(int key, TextEditorModifiers modifiers);
    TextEditorReaction character(char16_t unit, TextEditorModifiers modifiers);
    void buttonDown(int x, int y, bool shift);
    void mouseMove(int x, int y);  // with the left button held
    void doubleClick(int x, int y, bool shift);
    // delta > 0 for a turn away from the user. NewFont: fontHeight changed; WheelUnused: nothing moved.
    TextEditorReaction wheel(int delta, bool ctrl, bool shift);
    void selectWordAt(size_t index);

    // ---- geometry
    // The client size in pixels; the text rectangle follows from it, the offsets and the gutter.
    void setClientSize(int width, int height);
    TextEditorRect clientRect() const { return {0, 0, mClientWidth, mClientHeight}; }
    TextEditorRect textRect() const;
    int lineHeight() const;
    // Window position of the top-left of the character boundary before `index`.
    struct Point {
        int x = 0;
        int y = 0;
        bool operator==(const Point&) const = default;
    };
    Point caretPoint(size_t index) const;
    size_t hitTest(int x, int y) const;
    int contentWidth() const { return mContentWidth; }
    int contentHeight() const { return mContentHeight; }
    int scrollX() const { return mScrollX; }
    int scrollY() const { return mScrollY; }
    // Moves the view (content pixels), clamped; true when it moved.
    bool scrollTo(int x, int y);
    // Measures every line again and clamps the scroll offsets (after a font or layout change).
    void updateExtent();
    // Scrolls so that the caret is inside the text rectangle.
    void makeCaretVisible();
    // The caret lies inside the text rectangle (a window shows it only then).
    bool caretShown() const;
    // The first line (from 0) and the line just below the view.
    size_t firstVisibleLine() const;
    size_t lineCount() const;
    size_t lineStart(size_t line) const;  // index of the first character of a line (from 0)
    int lineWidth(size_t line) const;     // drawn width, tabs four spaces wide

    // ---- syntax colours
    // The displayed text laid out in the colours of a script language for the current view, lexed
    // only from the first visible line: the line states kept across edits stand for the lines above.
    // Null without metrics. The renderer points into the text: use it before the next change.
    std::unique_ptr<ScriptRender> renderScript(ScriptLanguage language, KeywordTable& keywords);

private:
    int unitWidth(char16_t unit) const;
    // Every change of the displayed text goes through these two, which keep the line tables.
    void replaceRange(size_t position, size_t length, std::u16string_view inserted);
    void rebuildLines();
    int measureLine(size_t begin, size_t end) const;  // [begin, end), a line feed counting a space
    size_t lineOf(size_t index) const;
    void refreshExtent();
    void record(EditRecord record);
    void applyChange(size_t position, std::u16string_view removed, std::u16string_view inserted);
    void afterCaretChange();
    std::u16string filtered(std::u16string_view text) const;
    void insertPassword(std::u16string_view text);
    void deleteCharacter(EditKind kind, size_t at);  // the caret is just after (backward) or at it
    void moveCaret(size_t caret, bool extend);
    size_t startOfLine(size_t index) const;
    size_t endOfLine(size_t index) const;
    size_t verticalHit(int lines) const;  // caret moved by lines (negative: up)
    size_t pageLines() const;

    // An opening bracket or quote typed with the partner the editor added after it. While the caret
    // stays between the two, typing the partner steps over it and Backspace right after the opening
    // character removes both.
    struct AutoPair {
        size_t open = 0;
        size_t close = 0;
    };
    bool pairsHere(char16_t unit, size_t at, size_t after) const;
    void forgetPairsAwayFromCaret();
    const AutoPair* pairClosingAtCaret() const;  // the innermost pair whose partner is at the caret

    TextMetrics* mMetrics;
    std::u16string mText;
    std::u16string mRealText;
    bool mPassword = false;
    size_t mCaret = 0;
    TextSelection mSelection;
    EditHistory mHistory;
    int mClientWidth = 0;
    int mClientHeight = 0;
    int mContentWidth = 0;
    int mContentHeight = 0;
    int mScrollX = 0;
    int mScrollY = 0;
    // One entry a line: where it starts, and its width with its line feed, so that a keystroke
    // measures only the lines it touches.
    std::vector<size_t> mLineStarts{0};
    std::vector<int> mLineWidths{0};
    int mWidestLine = 0;  // the largest of mLineWidths
    ScriptLineStates mScriptLines;  // for the language last painted in
    std::vector<AutoPair> mAutoPairs;  // outer pairs first
};

// Renderer modes that edit scripts: Enter and Tab go into the text there instead of committing.
bool isScriptRendererMode(RendererMode mode);
