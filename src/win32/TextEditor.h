#pragma once
// The "TextEditor" editor window: a self-drawn multi-line text editor used as the grid's in-place cell
// editor and as a general read/write (or read-only) text window. Its decisions live in TextEditorCore;
// this class only does what needs the system: the window and its messages, the caret, scroll bars,
// the clipboard, the input method and painting through a Canvas, with syntax colours for scripts.
//
// Use:
//   TextEditor editor;
//   editor.create(parent, {0, 0, 399, 299}, true);   // a child window with scroll bars
//   editor.setText(u"...");  editor.setLanguage(ScriptLanguage::Python);  editor.setReadOnly(true);
//   editor.onCommit = [](int key, const std::u16string& text) { ... };  // in-place: Enter, Tab, focus loss
//   editor.onCancel = [](int key, const std::u16string& text) { ... };  // Esc
#include "editor/ScriptKeywords.h"
#include "editor/ScriptLanguage.h"
#include "editor/TextEditorCore.h"
#include "view/DpiScale.h"
#include "win32/Canvas.h"

#include <windows.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

class TextEditor {
public:
    TextEditor();
    ~TextEditor();
    TextEditor(const TextEditor&) = delete;
    TextEditor& operator=(const TextEditor&) = delete;

    // Creates the child window over `rect` (client coordinates of the parent, all four edges
    // inside), visible, with or without scroll bars. False when the window cannot be made.
    bool create(HWND parent, const ScreenRect& rect, bool withScrollBars);
    HWND window() const { return mWindow; }

    // Moves the window to `rect` (all four edges inside) and gives it the keyboard focus.
    void place(const ScreenRect& rect);
    void setText(std::u16string_view text);
    void appendText(std::u16string_view text);
    // The text as the user edited it (the real text in password mode).
    const std::u16string& text() const { return mCore.text(); }

    // The cell editor: Enter and Tab commit (outside scripts); focus loss commits too.
    void setInPlace(bool inPlace) { mCore.inPlace = inPlace; }
    // Syntax colours of a script language; nothing for plain text.
    void setLanguage(std::optional<ScriptLanguage> language);
    void setRendererMode(RendererMode mode);
    RendererMode rendererMode() const { return mCore.rendererMode; }
    void setReadOnly(bool readOnly) { mCore.editable = !readOnly; }
    void setScrollBars(bool on);
    void setGutter(bool on);
    // Sizes are window pixels. The editor starts at its window's DPI; a move to a screen of
    // another DPI rescales its font, gutter, insets and margins.
    void setDpi(int dpi);
    int dpi() const { return mDpi; }
    void setFontHeight(int height);
    void setBackground(COLORREF colour) { mBackground = colour; }
    // Insets of the text from the window's edges: left, top, right, bottom.
    void setOffsets(int left, int top, int right, int bottom);
    void setExtentMargin(int margin) { mCore.extentMargin = margin; }
    int gutterWidth() const { return mCore.gutterWidth; }

    // Commit: the key 9, 10 or 13 that asked for it, or 0 when the editor lost the focus.
    std::function<void(int key, const std::u16string& text)> onCommit;
    // Cancel: Esc (27).
    std::function<void(int key, const std::u16string& text)> onCancel;
    // A wheel turn the editor could not use for scrolling.
    std::function<void(WPARAM, LPARAM)> onWheel;
    // The text's extent (its widest line or its number of lines) changed: the cell editor grows.
    std::function<void()> onExtentChange;

    // Paints into the back buffer without a window paint (tests read its pixels).
    void paintBuffer();
    Canvas& canvas() { return mCanvas; }
    TextEditorCore& core() { return mCore; }

    LRESULT handle(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

private:
    void resizeBuffer();
    void applyFont();
    void paint();
    void paintPlain(const TextEditorRect& area);
    void paintScript(ScriptLanguage language);
    void paintGutter(const TextEditorRect& area);
    void afterChange();  // extent, scroll bars, caret, repaint
    void updateScrollBars();
    void updateCaret();
    void dropCaret();
    void onScroll(bool vertical, int code);
    void react(const TextEditorReaction& reaction);
    void copySelection();
    void paste();
    void commit(int key);
    TextEditorModifiers modifiers() const;
    void placeComposition();
    void insertComposition();

    HWND mWindow = nullptr;
    Canvas mCanvas;
    std::unique_ptr<TextMetrics> mMetrics;
    TextEditorCore mCore;
    ScriptKeywordTables mKeywords;
    bool mScrollBars = false;
    // What the scroll bars show, so that unchanged values are not set again.
    struct ScrollState {
        int width = -1, widthPage = -1, x = -1, height = -1, heightPage = -1, y = -1;
        bool operator==(const ScrollState&) const = default;
    };
    ScrollState mShownScroll;
    std::pair<int, int> mToldExtent{-1, -1};  // the content size onExtentChange last told of
    int mDpi = kBaseDpi;  // the DPI the core's pixel sizes are for
    int mCaretHeight = 0;  // 0 while the window has no caret
    bool mMouseDown = false;
    COLORREF mBackground = RGB(255, 255, 255);
    COLORREF mTextColour = RGB(39, 65, 62);
    COLORREF mGutterLineColour = RGB(165, 165, 165);
    COLORREF mGutterNumberColour = RGB(43, 145, 175);
    std::u16string mFace = u"宋体";
};

// Puts the input method's composition window at a client point of `window`, with room of 300 × 100
// pixels from there.
void placeImeComposition(HWND window, int x, int y);
