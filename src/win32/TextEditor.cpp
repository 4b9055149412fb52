// The editor window's class, font, caret, scroll bars, messages and painting around its TextEditorCore.
#include "win32/TextEditor.h"

#include "win32/CanvasMetrics.h"
#include "win32/WindowDpi.h"
#include "win32/WindowOwner.h"

#include <imm.h>
#include <windowsx.h>

#include <algorithm>
#include <string>

namespace {
// Puts a window around mCore, which holds the text, selection, caret and scroll position; the code
// here turns messages into calls on it and shows the result. Input enters through handle(); what a
// key, a character or the wheel asks for comes back as a reaction that react() carries out. After
// a change, afterChange() reports a new extent, then sets the scroll bars and caret and
// invalidates the window; the WM_PAINT that follows draws the whole back buffer and copies the
// invalid part to the screen. Sizes in the core are pixels at mDpi, so setDpi() has to rescale
// them together.
constexpr const wchar_t* kClassName = L"TextEditor";
// The main window's Alt+Enter accelerator: a line break in the editor.
constexpr int kAltEnterCommand = 32875;

// Messages that come while no editor is tied to the window get the default handling.
LRESULT CALLBACK text2Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (auto* editor = windowOwner<TextEditor>(window, message, lParam))
        return editor->handle(window, message, wParam, lParam);
    return DefWindowProcW(window, message, wParam, lParam);
}

void registerClass(HINSTANCE instance) {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    // Without CS_DBLCLKS the window would get no WM_LBUTTONDBLCLK. The two redraw styles
    // invalidate the whole client area on a resize, not just the strip that was uncovered.
    wc.style = CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = text2Proc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.lpszClassName = kClassName;
    RegisterClassExW(&wc);  // a second editor finds the class registered
}
}  // namespace

// mMetrics is built from mCanvas and owns the object whose raw pointer the core receives. The
// members must therefore stay declared in the order mCanvas, mMetrics, mCore, so that they are
// built in that order and destroyed in reverse.
TextEditor::TextEditor() : mMetrics(std::make_unique<CanvasMetrics>(mCanvas)) { mCore.setMetrics(mMetrics.get()); }

TextEditor::~TextEditor() {
    // mWindow is already null when the window was destroyed earlier, for example with its parent,
    // because WM_NCDESTROY clears it.
    if (mWindow && IsWindow(mWindow)) {
        // The window must not call back into an object that is going away.
        SetWindowLongPtrW(mWindow, GWLP_USERDATA, 0);
        DestroyWindow(mWindow);
    }
}

// The class must be registered before the window is made, and the DPI known before the first full
// layout. Messages sent during CreateWindowExW already reach handle(), which sets mWindow itself.
bool TextEditor::create(HWND parent, const ScreenRect& rect, bool withScrollBars) {
    HINSTANCE instance = reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(parent, GWLP_HINSTANCE));
    registerClass(instance);
    DWORD style = WS_CHILD | WS_VISIBLE | WS_TABSTOP;
    if (withScrollBars) style |= WS_VSCROLL | WS_HSCROLL;
    mScrollBars = withScrollBars;
    // Both edges of `rect` belong to the window, hence the + 1: 0 to 399 is a width of 400. `this`
    // goes along as the creation parameter, so that early messages can be matched to their editor.
    mWindow = CreateWindowExW(0, kClassName, L"", style, rect.left, rect.top, rect.right - rect.left + 1,
                              rect.bottom - rect.top + 1, parent, nullptr, instance, this);
    if (!mWindow) return false;
    mCanvas.setWindow(mWindow);
    setDpi(windowDpi(mWindow));
    resizeBuffer();
    afterChange();
    return true;
}

// Fits the back buffer to the client area. The font is selected after the buffer is set, and the
// core hears the client size last.
void TextEditor::resizeBuffer() {
    RECT client{};
    GetClientRect(mWindow, &client);
    // An empty client area still gets a buffer of one pixel, with edges {0, 0, 0, 0}. The core is
    // told the real size, which may be 0.
    const int width = std::max<int>(client.right, 1), height = std::max<int>(client.bottom, 1);
    mCanvas.setBuffer({0, 0, width - 1, height - 1});
    mCanvas.setFont(mCore.fontHeight, mFace);
    mCore.setClientSize(client.right, client.bottom);
}

void TextEditor::applyFont() {
    if (!mWindow) return;
    mCanvas.setFont(mCore.fontHeight, mFace);
    mCore.updateExtent();
}

// SetFocus sends WM_SETFOCUS at once, so the caret is handled before the layout below, and
// afterChange() then moves it to its final place. When called from onExtentChange, this re-enters
// afterChange().
void TextEditor::place(const ScreenRect& rect) {
    SetWindowPos(mWindow, nullptr, rect.left, rect.top, rect.right - rect.left + 1, rect.bottom - rect.top + 1,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    SetFocus(mWindow);
    resizeBuffer();
    afterChange();
}

void TextEditor::setText(std::u16string_view text) {
    mCore.setText(text);
    afterChange();
}

void TextEditor::appendText(std::u16string_view text) {
    mCore.appendText(text);
    afterChange();
}

void TextEditor::setLanguage(std::optional<ScriptLanguage> language) {
    setRendererMode(rendererModeOfLanguage(language));
}

// The mode affects painting alone here, so a repaint is enough, without new scroll bars or caret.
void TextEditor::setRendererMode(RendererMode mode) {
    mCore.rendererMode = mode;
    if (mWindow) InvalidateRect(mWindow, nullptr, FALSE);
}

void TextEditor::setScrollBars(bool on) {
    mScrollBars = on;
    // Back to the -1 values, so that the next updateScrollBars() finds a difference and sets the
    // bars again.
    mShownScroll = {};
    if (!mWindow) return;
    if (!on) {
        SetScrollRange(mWindow, SB_HORZ, 0, 0, FALSE);
        SetScrollRange(mWindow, SB_VERT, 0, 0, FALSE);
    }
    ShowScrollBar(mWindow, SB_BOTH, on);
    // Showing or hiding the bars changes the client area, so the buffer and the core's size must
    // follow before the layout is refreshed.
    resizeBuffer();
    afterChange();
}

void TextEditor::setGutter(bool on) {
    mCore.gutter = on;
    mCore.updateExtent();
    if (mWindow) afterChange();
}

// Rescales from mDpi, the DPI the current values are for, to `dpi`. An unchanged DPI returns
// early, and mDpi must be replaced only after the last rescale, since the lambda reads it each
// time. Values set through setOffsets() or setFontHeight() are taken as pixels of the current DPI.
void TextEditor::setDpi(int dpi) {
    if (dpi <= 0 || dpi == mDpi) return;
    auto rescale = [&](int& pixels) { pixels = DpiScale::rescaled(pixels, mDpi, dpi); };
    rescale(mCore.fontHeight);
    rescale(mCore.gutterWidth);
    rescale(mCore.extentMargin);
    rescale(mCore.horizontalWheelStep);
    rescale(mCore.verticalWheelStep);
    for (int& offset : mCore.offsets) rescale(offset);
    mDpi = dpi;
    mCanvas.setDpi(dpi);
    if (!mCanvas.dc()) return;  // the buffer, made next, takes the font
    applyFont();
    afterChange();
}

void TextEditor::setFontHeight(int height) {
    mCore.fontHeight = height;
    applyFont();
}

void TextEditor::setOffsets(int left, int top, int right, int bottom) {
    mCore.offsets[0] = left;
    mCore.offsets[1] = top;
    mCore.offsets[2] = right;
    mCore.offsets[3] = bottom;
    mCore.updateExtent();
}

// ---------------------------------------------------------------- state to screen

void TextEditor::afterChange() {
    if (!mWindow) return;
    const std::pair<int, int> extent{mCore.contentWidth(), mCore.contentHeight()};
    // mToldExtent starts at -1, -1, so the first call counts as a change. A nested call with the
    // same extent skips the callback, which ends the recursion.
    if (extent != mToldExtent) {
        mToldExtent = extent;  // first: the callback may place the window, which comes back here
        if (onExtentChange) onExtentChange();
    }
    // After the callback, because it may have resized the window and with it the page sizes.
    updateScrollBars();
    updateCaret();
    InvalidateRect(mWindow, nullptr, FALSE);
}

void TextEditor::updateScrollBars() {
    if (!mScrollBars) return;
    // Only what changed goes to the system: setting a scroll bar redraws it, which is slow.
    const TextEditorRect text = mCore.textRect();
    // The page is the text size plus 1 because the system's highest position is nMax - (nPage -
    // 1). Content 500 wide in a text area of 200 gives nMax 500 and nPage 201, so the last
    // position is 300, where the content's right end meets the area's edge.
    const ScrollState now{mCore.contentWidth(), text.width() + 1, mCore.scrollX(),
                          mCore.contentHeight(), text.height() + 1, mCore.scrollY()};
    if (now == mShownScroll) return;
    mShownScroll = now;
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    info.nMax = now.width;
    info.nPage = static_cast<UINT>(now.widthPage);
    info.nPos = now.x;
    SetScrollInfo(mWindow, SB_HORZ, &info, TRUE);
    info.nMax = now.height;
    info.nPage = static_cast<UINT>(now.heightPage);
    info.nPos = now.y;
    SetScrollInfo(mWindow, SB_VERT, &info, TRUE);
}

// The caret is one resource shared by the windows of a thread, so it is touched only while this
// window has the focus. mCaretHeight records whether this editor has made one: 0 means none,
// otherwise it is the caret's height.
void TextEditor::updateCaret() {
    if (GetFocus() != mWindow) return;
    if (!mCore.caretShown()) {
        if (mCaretHeight) DestroyCaret();
        mCaretHeight = 0;
        return;
    }
    // A new caret only when there is none or the line height changed; moving it is cheap.
    if (mCaretHeight != mCore.lineHeight()) {
        if (mCaretHeight) DestroyCaret();
        mCaretHeight = mCore.lineHeight();
        CreateCaret(mWindow, nullptr, 1, mCaretHeight);
        // A new caret starts hidden.
        ShowCaret(mWindow);
    }
    const TextEditorCore::Point p = mCore.caretPoint(mCore.caret());
    SetCaretPos(p.x, p.y);
}

void TextEditor::dropCaret() {
    if (mCaretHeight) DestroyCaret();
    mCaretHeight = 0;
}

// Works out the wanted position from the bar's own state, lets the system limit it, then hands the
// result to the core.
void TextEditor::onScroll(bool vertical, int code) {
    if (!mScrollBars) return;
    const int bar = vertical ? SB_VERT : SB_HORZ;
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    // SIF_ALL includes nTrackPos, the full 32-bit thumb position; the message itself carries only
    // 16 bits, too few for long texts.
    info.fMask = SIF_ALL;
    GetScrollInfo(mWindow, bar, &info);
    const TextEditorRect text = mCore.textRect();
    const int line = vertical ? mCore.lineHeight() : mCanvas.spaceWidth();
    const int page = vertical ? text.height() : text.width();
    int pos = info.nPos;
    switch (code) {
    case SB_LINEUP: pos -= line; break;
    case SB_LINEDOWN: pos += line; break;
    case SB_PAGEUP: pos -= page; break;
    case SB_PAGEDOWN: pos += page; break;
    case SB_THUMBTRACK: pos = info.nTrackPos; break;
    case SB_TOP: pos = info.nMin; break;
    case SB_BOTTOM: pos = info.nMax; break;
    // Other codes, such as the end of a scroll, move nothing: the thumb has been followed while it
    // was dragged.
    default: return;
    }
    // Setting and reading back limits the position to the bar's range. A line up from 5 with a
    // line height of 20 asks for -15 and reads back 0.
    SetScrollPos(mWindow, bar, pos, TRUE);
    pos = GetScrollPos(mWindow, bar);
    if (vertical)
        mCore.scrollTo(mCore.scrollX(), pos);
    else
        mCore.scrollTo(pos, mCore.scrollY());
    afterChange();
}

// ---------------------------------------------------------------- painting

void TextEditor::paintBuffer() {
    if (mWindow) paint();
}

// Draws into the back buffer only; WM_PAINT copies it out. The background covers the whole client
// area first, so nothing of the former picture remains.
void TextEditor::paint() {
    const TextEditorRect client = mCore.clientRect();
    const TextEditorRect text = mCore.textRect();
    mCanvas.setSolidBrush(mBackground);
    mCanvas.fillRect(0, 0, client.right, client.bottom);
    mCanvas.setTextColour(mTextColour);
    // The text rectangle's right and bottom lie just outside it, while the clip takes inclusive
    // edges. The clip keeps scrolled text out of the insets and the gutter, and is removed before
    // the gutter is drawn.
    mCanvas.pushClip({text.left, text.top, text.right - 1, text.bottom - 1});
    if (const auto language = languageOfRendererMode(mCore.rendererMode))
        paintScript(*language);
    else
        paintPlain(text);
    mCanvas.popClip();
    if (mCore.gutter) paintGutter(text);
}

// Draws line by line from the first visible one until the area is full or the text ends, inverting
// the selected part of each line after its text is drawn.
void TextEditor::paintPlain(const TextEditorRect& area) {
    const std::u16string& text = mCore.displayText();
    const TextSelection& selection = mCore.selection();
    const int lineHeight = mCore.lineHeight();
    const int left = area.left - mCore.scrollX();
    size_t line = mCore.firstVisibleLine();
    size_t start = mCore.lineStart(line);
    int y = area.top - mCore.scrollY() + static_cast<int>(line) * lineHeight;
    while (y < area.bottom) {
        size_t end = text.find(u'\n', start);
        if (end == std::u16string::npos) end = text.size();
        const std::u16string_view piece = std::u16string_view(text).substr(start, end - start);
        mCanvas.textRun(left, y + mCanvas.topPad(), piece);
        // The part of the selection on this line. With a selection from 3 to 12 and a line from 0
        // to 5, characters 3 and 4 are inverted; the line break itself is never marked.
        const size_t from = std::max(selection.start, start), to = std::min(selection.end, end);
        if (from < to) {
            // Measured from the line's beginning, since the selected part starts where the text
            // before it ends.
            const int x1 = left + mCanvas.runWidth(piece.substr(0, from - start));
            const int x2 = left + mCanvas.runWidth(piece.substr(0, to - start));
            mCanvas.invert(x1, y, x2, y + lineHeight);
        }
        // Must come before start moves on: end + 1 would lie past the text and substr would throw.
        // A text ending in a line break still gets its empty last line, where start equals the
        // size.
        if (end == text.size()) break;
        start = end + 1;
        y += lineHeight;
    }
}

void TextEditor::paintScript(ScriptLanguage language) {
    const auto render = mCore.renderScript(language, mKeywords.of(language));
    // Without a rendering only the background is left in the text area.
    if (!render) return;
    // One text-colour change per colour, in ascending colour order.
    for (const auto& [colour, runs] : render->runsByColour()) {
        mCanvas.setTextColour(colour);
        for (const StyleRun& run : runs) mCanvas.textRunSpaced(run.xStart, run.y + mCanvas.topPad(), run.text);
    }
    // Inverting works on pixels already drawn, so the selection comes after the last run.
    const TextSelection& selection = mCore.selection();
    for (const SelectionRect& r : render->selectionRects(selection.start, selection.end))
        mCanvas.invert(r.left, r.top, r.right, r.bottom);
}

// Draws the separating line over the full window height, then the numbers at the same y positions
// as the text lines. It stops at the last line of the text even when there is room below.
void TextEditor::paintGutter(const TextEditorRect& area) {
    constexpr int kLineToText = 3;  // the gutter's line stands this far left of the text (96-DPI pixels)
    const int lineX = area.left - DpiScale(mDpi).toDevice(kLineToText);
    mCanvas.setPen(mGutterLineColour, 1);
    mCanvas.line(lineX, 0, lineX, mCore.clientRect().bottom);
    mCanvas.setTextColour(mGutterNumberColour);
    const int lineHeight = mCore.lineHeight();
    const size_t lines = mCore.lineCount();
    size_t line = mCore.firstVisibleLine();
    for (int y = area.top - mCore.scrollY() + static_cast<int>(line) * lineHeight; y < area.bottom && line < lines;
         y += lineHeight, ++line) {
        const std::string digits = std::to_string(line + 1);
        // Digits are ASCII, so each char widens to the same UTF-16 unit.
        const std::u16string number(digits.begin(), digits.end());
        mCanvas.drawText({mCore.offsets[0], y, lineX - 1, y + lineHeight - 1}, number, CanvasCentre);
    }
}

// ---------------------------------------------------------------- input

TextEditorModifiers TextEditor::modifiers() const {
    // GetKeyState is negative while a key is down, as of the message being handled rather than of
    // this instant. The order is control, shift, alt.
    return {GetKeyState(VK_CONTROL) < 0, GetKeyState(VK_SHIFT) < 0, GetKeyState(VK_MENU) < 0};
}

// Without a callback nothing happens, and the caret stays.
void TextEditor::commit(int key) {
    if (!onCommit) return;
    dropCaret();
    const std::u16string text = mCore.text();  // the callback may set a new text
    onCommit(key, text);
}

// Carries out what the core asked for. Cases that break go on to afterChange(); those that return
// either leave the display as it is or hand control to a callback.
void TextEditor::react(const TextEditorReaction& reaction) {
    switch (reaction.kind) {
    case TextEditorReaction::Nothing:
    case TextEditorReaction::WheelUnused: return;
    case TextEditorReaction::Commit: commit(reaction.key); return;
    case TextEditorReaction::Cancel:
        if (onCancel) {
            const std::u16string text = mCore.text();
            onCancel(reaction.key, text);
        }
        return;
    case TextEditorReaction::Copy: copySelection(); return;
    case TextEditorReaction::Cut:
        // Copy first: deleting takes away the text to be copied.
        copySelection();
        mCore.deleteSelection();
        break;
    case TextEditorReaction::Paste: paste(); break;
    case TextEditorReaction::NewFont: applyFont(); break;
    case TextEditorReaction::Redraw: break;
    }
    afterChange();
}

void TextEditor::copySelection() {
    const std::u16string text = mCore.selectedText();
    if (!OpenClipboard(mWindow)) return;
    EmptyClipboard();
    // The clipboard takes only movable memory. The extra unit holds the terminator, so 5
    // characters need 12 bytes.
    if (HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(char16_t))) {
        if (void* target = GlobalLock(memory)) {
            std::copy_n(text.c_str(), text.size() + 1, static_cast<char16_t*>(target));
            GlobalUnlock(memory);
            // On success the system owns the memory and it must not be freed here; on failure it
            // is still ours.
            if (!SetClipboardData(CF_UNICODETEXT, memory)) GlobalFree(memory);
        } else {
            GlobalFree(memory);
        }
    }
    CloseClipboard();
}

void TextEditor::paste() {
    std::u16string text;
    if (!OpenClipboard(mWindow)) return;
    if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
        if (const auto* source = static_cast<const char16_t*>(GlobalLock(data))) {
            // Never read past the block, even when the data lacks its terminator.
            const size_t units = GlobalSize(data) / sizeof(char16_t);
            // Copied while the clipboard is open, because the handle belongs to the clipboard. The
            // insertion waits until it is closed again, so that other programs are not kept out
            // meanwhile.
            text.assign(source, std::find(source, source + units, u'\0'));
            GlobalUnlock(data);
        }
    }
    CloseClipboard();
    if (!text.empty()) mCore.insert(text);
}

void placeImeComposition(HWND window, int x, int y) {
    HIMC context = ImmGetContext(window);
    if (!context) return;
    COMPOSITIONFORM form{};
    form.dwStyle = CFS_RECT;
    form.ptCurrentPos = {x, y};
    form.rcArea = {x, y, x + 300, y + 100};
    ImmSetCompositionWindow(context, &form);
    ImmReleaseContext(window, context);
}

void TextEditor::placeComposition() {
    const TextEditorCore::Point p = mCore.caretPoint(mCore.caret());
    placeImeComposition(mWindow, p.x, p.y);
}

// Fetches the input method's result string and inserts it as ordinary text, unless the editor is
// hidden.
void TextEditor::insertComposition() {
    HIMC context = ImmGetContext(mWindow);
    if (!context) return;
    // With no buffer this returns the length in bytes, not characters: 4 bytes are 2 UTF-16 units.
    // A negative value is an error and, like 0, leaves the text empty.
    const LONG bytes = ImmGetCompositionStringW(context, GCS_RESULTSTR, nullptr, 0);
    std::u16string text;
    if (bytes > 0) {
        text.resize(static_cast<size_t>(bytes) / sizeof(char16_t));
        ImmGetCompositionStringW(context, GCS_RESULTSTR, text.data(), static_cast<DWORD>(bytes));
    }
    ImmReleaseContext(mWindow, context);
    if (!text.empty() && IsWindowVisible(mWindow)) mCore.insert(text);
}

// Cases that return have dealt with the message; those that break fall through to DefWindowProcW
// at the end.
LRESULT TextEditor::handle(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (!mWindow) {  // messages arrive before CreateWindowExW returns
        mWindow = window;
        mCanvas.setWindow(window);
    }
    // onCommit is a public member that may be set or cleared at any time, so the core is told
    // afresh with each message.
    mCore.hasCommit = static_cast<bool>(onCommit);
    switch (message) {
    case WM_DPICHANGED_AFTERPARENT:
        setDpi(windowDpi(mWindow));
        return 0;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(mWindow, &ps);
        paint();
        // The paint rectangle excludes its right and bottom edges, copyTo includes them.
        mCanvas.copyTo(dc, {ps.rcPaint.left, ps.rcPaint.top, ps.rcPaint.right - 1, ps.rcPaint.bottom - 1});
        EndPaint(mWindow, &ps);
        return 0;
    }
    // Claims the erasing is done: paint() fills the background in the buffer, and erasing the
    // window first would flicker.
    case WM_ERASEBKGND: return 1;
    case WM_SIZE:
        resizeBuffer();
        afterChange();
        return 0;
    // Inside a dialog, Tab, Enter, Esc and the arrows would otherwise be used for moving between
    // controls.
    case WM_GETDLGCODE: return DLGC_WANTALLKEYS | DLGC_WANTCHARS | DLGC_WANTARROWS | DLGC_WANTTAB;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN: {
        const TextEditorReaction reaction = mCore.keyDown(static_cast<int>(wParam), modifiers());
        // Alt combinations the editor has no use for go on to the system, which turns them into
        // menu keys or Alt+F4.
        if (reaction.kind == TextEditorReaction::Nothing && message == WM_SYSKEYDOWN) break;
        react(reaction);
        return 0;
    }
    case WM_CHAR:
        // A key that closed the editor still sends its character; a hidden editor takes none.
        if (IsWindowVisible(mWindow)) react(mCore.character(static_cast<char16_t>(wParam), modifiers()));
        return 0;
    case WM_IME_STARTCOMPOSITION:
    case WM_IME_COMPOSITION: placeComposition(); return 0;
    case WM_IME_ENDCOMPOSITION:
        insertComposition();
        afterChange();
        return 0;
    case WM_COMMAND:
        // The accelerator swallows the key press and sends this command instead. It is replayed as
        // Enter, with the Alt key read from the keyboard.
        if (LOWORD(wParam) == kAltEnterCommand) {
            react(mCore.keyDown(KeyEnter, modifiers()));
            return 0;
        }
        break;
    case WM_HSCROLL:
    case WM_VSCROLL: onScroll(message == WM_VSCROLL, LOWORD(wParam)); return 0;
    case WM_SETFOCUS:
        // Whatever caret existed before is not ours any more; 0 makes updateCaret() create a new
        // one.
        mCaretHeight = 0;
        updateCaret();
        return 0;
    case WM_KILLFOCUS:
        dropCaret();
        // Key 0 marks a commit by focus loss. An editor that is already hidden commits nothing, so
        // hiding it after a commit or cancel does not report the text again.
        if (IsWindowVisible(mWindow) && onCommit) {
            const std::u16string text = mCore.text();
            onCommit(0, text);
        }
        return 0;
    case WM_LBUTTONDOWN:
        SetFocus(mWindow);
        // The signed macros matter: with the mouse captured, a drag to the left of or above the
        // window gives negative coordinates.
        mCore.buttonDown(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam), wParam & MK_SHIFT);
        SetCapture(mWindow);
        afterChange();
        return 0;
    case WM_MOUSEMOVE:
        // Only a drag that began with a press in this window extends the selection, since that
        // press took the capture.
        if ((wParam & MK_LBUTTON) && GetCapture() == mWindow) {
            mCore.mouseMove(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
            afterChange();
        }
        return 0;
    case WM_LBUTTONUP:
        if (GetCapture() == mWindow) ReleaseCapture();
        return 0;
    // Arrives in place of the second WM_LBUTTONDOWN and takes no capture, so moving on with the
    // button held does not drag.
    case WM_LBUTTONDBLCLK:
        mCore.doubleClick(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam), wParam & MK_SHIFT);
        afterChange();
        return 0;
    case WM_MOUSEWHEEL: {
        const WORD keys = GET_KEYSTATE_WPARAM(wParam);
        const TextEditorReaction reaction =
            mCore.wheel(GET_WHEEL_DELTA_WPARAM(wParam), keys & MK_CONTROL, keys & MK_SHIFT);
        if (reaction.kind == TextEditorReaction::WheelUnused) {
            // The untouched message parameters are passed on, so the receiver can treat the turn
            // as its own wheel message.
            if (onWheel) onWheel(wParam, lParam);
            return 0;
        }
        react(reaction);
        return 0;
    }
    case WM_SETCURSOR: SetCursor(LoadCursorW(nullptr, IDC_ARROW)); return TRUE;
    // The last message a window gets. Clearing mWindow makes later calls such as afterChange()
    // return at once and keeps the destructor from destroying the window again.
    case WM_NCDESTROY:
        SetWindowLongPtrW(mWindow, GWLP_USERDATA, 0);
        mWindow = nullptr;
        return 0;
    default: break;
    }
    return DefWindowProcW(mWindow, message, wParam, lParam);
}
