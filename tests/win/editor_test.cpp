// The in-place cell editor through the real main window: typing, Enter, Tab, Esc, focus loss, F2,
// script cells and undo, driven with window messages.
#include "MainWindowFixture.h"
#include "win32/DialogText.h"
#include "win32/TextEditor.h"

#include <algorithm>
#include <optional>

namespace {

// Each char becomes one char16_t unit, with no UTF-8 decoding, so this suits ASCII text only;
// other characters are written as u"" literals in the tests.
std::u16string u16(const char* text) { return std::u16string(text, text + std::char_traits<char>::length(text)); }

// Gives an empty string when the clipboard cannot be opened or holds no Unicode text. The handle
// still belongs to the clipboard, so the text is copied while it is locked and the handle is never
// freed here.
std::u16string clipboardText(HWND owner) {
    std::u16string text;
    if (!OpenClipboard(owner)) return text;
    if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
        if (const auto* units = static_cast<const char16_t*>(GlobalLock(data))) {
            text = units;
            GlobalUnlock(data);
        }
    }
    CloseClipboard();
    return text;
}

void setClipboardText(HWND owner, const std::u16string& text) {
    ASSERT_TRUE(OpenClipboard(owner));
    EmptyClipboard();
    // SetClipboardData needs movable memory, and the text must end in a zero, hence size() + 1
    // units. Once the call succeeds the system owns the block, so it is not freed here.
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(char16_t));
    std::copy_n(text.c_str(), text.size() + 1, static_cast<char16_t*>(GlobalLock(memory)));
    GlobalUnlock(memory);
    SetClipboardData(CF_UNICODETEXT, memory);
    CloseClipboard();
}

// No modifier key is held unless a test says so.
void setModifiers(bool ctrl, bool shift) {
    // Starting from zeros releases every other key as well. 0x80 is the "held down" bit that
    // GetKeyState reports, and it is set for both the general and the left-hand key so that a
    // query for either one agrees. The table belongs to the calling thread, so it counts for
    // messages handled on this same thread.
    BYTE state[256] = {};
    if (ctrl) state[VK_CONTROL] = state[VK_LCONTROL] = 0x80;
    if (shift) state[VK_SHIFT] = state[VK_LSHIFT] = 0x80;
    SetKeyboardState(state);
}

// Drives the editor by sending messages straight to its window or to the main window, without real
// input. The window with the focus decides where typed characters go, so SetUp puts the focus on
// the grid first, and the tests follow the focus as the editor opens and closes.
class CellEditing : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        setModifiers(false, false);
        SetForegroundWindow(window);
        SetFocus(window);
        pumpMessages();
    }
    // The modifier state belongs to the thread and not to the window, so a key left held would
    // carry over into the next test.
    void TearDown() override {
        setModifiers(false, false);
        MainWindowTest::TearDown();
    }

    HWND editor() { return grid->cellEditor().window(); }
    bool editorShown() { return IsWindowVisible(editor()); }
    // Characters typed into the grid, as the message loop delivers them.
    void type(const char16_t* text) {
        for (const char16_t* c = text; *c; ++c) {
            // The target is chosen again for each character. With "xyz" typed on a closed editor,
            // x goes to the grid, which opens the editor and gives it the focus; y and z then go
            // to the editor.
            SendMessageW(GetFocus() == editor() ? editor() : window, WM_CHAR, *c, 1);
            pumpMessages();
        }
    }
    // Sends the key as the message loop would. SendMessageW bypasses TranslateMessage, so the
    // matching WM_CHAR has to be sent by hand. It goes to the same target even when the key press
    // has just closed the editor, which shows that the leftover character does no harm. Shift
    // stays held until the posted messages have run, then is released.
    void key(WPARAM code, HWND target, bool shift = false) {
        setModifiers(false, shift);
        SendMessageW(target, WM_KEYDOWN, code, 1);
        // The character that TranslateMessage makes of the key, for the keys that have one.
        if (code == VK_RETURN || code == VK_TAB || code == VK_ESCAPE)
            SendMessageW(target, WM_CHAR, code == VK_RETURN ? 13 : code == VK_TAB ? 9 : 27, 1);
        pumpMessages();
        setModifiers(false, false);
    }
    std::u16string cell(int32_t row, int32_t col) { return grid->model().getText(row, col); }
    RECT editorRect() {
        RECT r{};
        GetWindowRect(editor(), &r);
        // Passing two points converts both corners of the RECT from screen to client coordinates
        // of the main window. Right and bottom stay exclusive, as GetWindowRect gives them.
        MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&r), 2);
        return r;
    }
    // The grid's back buffer with the editor drawn over it where it stands, as a .bmp file.
    void screenshot(const char* name) {
        // Both buffers are painted afresh first, since the copy below reads them directly and does
        // not wait for a WM_PAINT.
        grid->paintBuffer();
        TextEditor& text = grid->cellEditor();
        text.paintBuffer();
        const RECT r = editorRect();
        Canvas& gridCanvas = view().canvas();
        Canvas& editorCanvas = text.canvas();
        const ScreenRect area = editorCanvas.area();
        // The canvas area includes its last column and row, hence the + 1: an area from 0 to 99 is
        // 100 pixels wide.
        BitBlt(gridCanvas.dc(), r.left, r.top, area.right - area.left + 1, area.bottom - area.top + 1,
               editorCanvas.dc(), 0, 0, SRCCOPY);
        saveCanvas(gridCanvas, name);
    }
};

TEST_F(CellEditing, TypingOpensTheEditorAndEnterCommitsAndMovesDown) {
    type(u"x");
    ASSERT_TRUE(editorShown());
    EXPECT_EQ(GetFocus(), editor());
    EXPECT_EQ(grid->cellEditor().text(), u"x");
    type(u"yz");
    key(VK_RETURN, editor());
    EXPECT_FALSE(editorShown());
    EXPECT_EQ(cell(1, 1), u"xyz");
    // A Selection is written as three row and column pairs; for a single cell all three are the
    // same, here row 2, column 1.
    EXPECT_EQ(grid->selection(), (Selection{2, 1, 2, 1, 2, 1}));
    EXPECT_EQ(GetFocus(), window);
    EXPECT_TRUE(grid->commands().isModified());

    // The commit is one undoable command.
    command(IDM_EDIT_UNDO);
    EXPECT_EQ(cell(1, 1), u"");
    command(IDM_EDIT_REDO);
    EXPECT_EQ(cell(1, 1), u"xyz");
}

// All the cases use cell (3, 3), so from the second one on, the typed text also has to replace
// what the case before left there. The kind of the stored value follows from the text: "12"
// becomes an integer, "1.5" a real and "abc" stays text. Shift turns the move round, so Shift+Tab
// goes from column 3 to column 2.
TEST_F(CellEditing, EnterAndTabMoveAfterTheCommit) {
    struct Case {
        WPARAM key;
        bool shift;
        Selection from, to;
        const char* typed;
        CellKind kind;
    };
    const Case cases[] = {
        {VK_RETURN, false, {3, 3, 3, 3, 3, 3}, {4, 3, 4, 3, 4, 3}, "12", CellKind::Integer},
        {VK_TAB, false, {3, 3, 3, 3, 3, 3}, {3, 4, 3, 4, 3, 4}, "1.5", CellKind::Real},
        {VK_TAB, true, {3, 3, 3, 3, 3, 3}, {3, 2, 3, 2, 3, 2}, "abc", CellKind::Text},
        {VK_RETURN, true, {3, 3, 3, 3, 3, 3}, {2, 3, 2, 3, 2, 3}, "up", CellKind::Text},
    };
    for (const Case& c : cases) {
        grid->selection() = c.from;
        type(u16(c.typed).c_str());
        key(c.key, editor(), c.shift);
        EXPECT_EQ(cell(3, 3), u16(c.typed)) << c.typed;
        EXPECT_EQ(grid->model().cellAt(3, 3).kind(), c.kind) << c.typed;
        EXPECT_EQ(grid->selection(), c.to) << c.typed;
        EXPECT_FALSE(editorShown());
    }
}

TEST_F(CellEditing, EscapeDiscardsAndFocusLossCommits) {
    // Writing to the model directly goes round the command history, so isModified() below can be
    // true only if the cancelled edit left a command behind.
    grid->model().setText(1, 1, u"keep");
    type(u"gone");
    ASSERT_TRUE(editorShown());
    key(VK_ESCAPE, editor());
    EXPECT_FALSE(editorShown());
    EXPECT_EQ(cell(1, 1), u"keep");
    EXPECT_EQ(grid->selection(), (Selection{1, 1, 1, 1, 1, 1}));
    EXPECT_FALSE(grid->commands().isModified());
    EXPECT_EQ(GetFocus(), window);

    // Clicking elsewhere takes the focus away: the text is committed, the selection stays.
    type(u"new");
    // SetFocus delivers WM_KILLFOCUS to the editor before it returns; pumping then runs whatever
    // was posted in response before the checks.
    SetFocus(window);
    pumpMessages();
    EXPECT_FALSE(editorShown());
    EXPECT_EQ(cell(1, 1), u"new");
    EXPECT_EQ(grid->selection(), (Selection{1, 1, 1, 1, 1, 1}));
}

TEST_F(CellEditing, F2AndADoubleClickEditTheCellsTextWithTheCaretAtItsEnd) {
    grid->model().setText(2, 2, u"hello");
    grid->selection() = {2, 2, 2, 2, 2, 2};
    key(VK_F2, window);
    ASSERT_TRUE(editorShown());
    EXPECT_EQ(grid->cellEditor().text(), u"hello");
    EXPECT_EQ(grid->cellEditor().core().caret(), 5u);
    type(u"<");
    key(VK_RETURN, editor());
    EXPECT_EQ(cell(2, 2), u"hello<");

    // A double click on C4 (x 34 + 74·2 … , y 20 + 18·3 …).
    grid->model().setText(4, 3, u"gamma");
    const int x = 34 + 74 * 2 + 10, y = 20 + 18 * 3 + 5;
    POINT screen{x, y};
    ClientToScreen(window, &screen);
    SetCursorPos(screen.x, screen.y);
    for (UINT message : {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_LBUTTONUP})
        SendMessageW(window, message, message == WM_LBUTTONUP ? 0 : MK_LBUTTON, MAKELPARAM(x, y));
    pumpMessages();
    ASSERT_TRUE(editorShown());
    EXPECT_EQ(grid->cellEditor().core().caret(), 5u);
    type(u"X");
    key(VK_RETURN, editor());
    EXPECT_EQ(cell(4, 3), u"gammaX");
}

TEST_F(CellEditing, TheEditorShowsEveryLineOfTheText) {
    grid->model().setText(2, 2, u"one\ntwo\na longer third line");
    grid->selection() = {2, 2, 2, 2, 2, 2};
    key(VK_F2, window);
    ASSERT_TRUE(editorShown());
    TextEditorCore& core = grid->cellEditor().core();
    // The caret at the end scrolls nothing away: the whole text fits.
    EXPECT_EQ(core.scrollX(), 0);
    EXPECT_EQ(core.scrollY(), 0);
    EXPECT_TRUE(core.caretShown());
    const RECT opened = editorRect();
    EXPECT_GE(opened.bottom - opened.top, 3 * core.lineHeight() + 1);
    screenshot("editor-lines");

    // Pasted lines grow it further.
    setClipboardText(window, u"\nfour\nfive");
    setModifiers(true, false);
    SendMessageW(editor(), WM_CHAR, 22, 1);
    setModifiers(false, false);
    pumpMessages();
    const RECT grown = editorRect();
    EXPECT_GE(grown.bottom - grown.top, 5 * core.lineHeight() + 1);
    EXPECT_EQ(grown.top, opened.top);
    EXPECT_EQ(core.scrollY(), 0);
    key(VK_ESCAPE, editor());
    EXPECT_EQ(cell(2, 2), u"one\ntwo\na longer third line");
}

// The last pair of the selection reaches to row 3, column 3, so one edit is stored in nine cells,
// and the editor is placed against the edges of the whole block.
TEST_F(CellEditing, TypingOverABlockFillsEveryCell) {
    grid->selection() = {1, 1, 1, 1, 3, 3};
    type(u"7");
    const RECT r = editorRect();
    const ScreenRect block = view().blockScreenRect(grid->selection());
    EXPECT_EQ(r.left, block.left);
    // The RECT's bottom is exclusive while the block's bottom is its last pixel row, so one is
    // taken off before comparing.
    EXPECT_EQ(r.bottom - 1, block.bottom);
    key(VK_RETURN, editor());
    for (int32_t row = 1; row <= 3; ++row)
        for (int32_t col = 1; col <= 3; ++col) EXPECT_EQ(cell(row, col), u"7") << row << "," << col;
}

TEST_F(CellEditing, WholeColumnsAndRowsEditOnlyTheirVisiblePart) {
    // A zero stands for a whole row or column: the shapes are columns 2 to 3, rows 2 to 4 and the
    // entire table. Such blocks run far past the window, so the checks below hold the editor
    // within the client area.
    const Selection shapes[] = {{0, 2, 0, 2, 0, 3}, {2, 0, 2, 0, 4, 0}, {0, 0, 0, 0, 0, 0}};
    for (const Selection& shape : shapes) {
        grid->selection() = shape;
        type(u"w");
        ASSERT_TRUE(editorShown());
        const RECT r = editorRect();
        EXPECT_GE(r.left, 0);
        EXPECT_GE(r.top, 0);
        EXPECT_LE(r.right, width);
        EXPECT_LE(r.bottom, height);
        // Esc throws the text away and returns the focus to the grid, so the next shape starts
        // with a closed editor.
        key(VK_ESCAPE, editor());
    }
}

TEST_F(CellEditing, ScriptCellsGetALargeHighlightedEditorWhereEnterBreaksLines) {
    fillSample(grid->model());
    // The sample was written straight into the model, so the view has to work out its layout again
    // before cells are edited or measured.
    view().refreshLayout();
    grid->selection() = {3, 5, 3, 5, 3, 5};
    key(VK_F2, window);
    ASSERT_TRUE(editorShown());
    const RECT r = editorRect();
    EXPECT_GE(r.right - r.left, 640);
    EXPECT_GE(r.bottom - r.top, 520);
    EXPECT_TRUE(grid->cellEditor().core().gutter);
    EXPECT_EQ(grid->cellEditor().rendererMode(), RendererMode::Expression);
    // Enter goes into the script as a line break; the editor stays.
    SendMessageW(editor(), WM_KEYDOWN, VK_END, 1);
    key(VK_RETURN, editor());
    EXPECT_TRUE(editorShown());
    EXPECT_NE(grid->cellEditor().text().find(u'\n'), std::u16string::npos);

    // The editor draws in the expression colours: keywords blue, functions dark red.
    TextEditor& text = grid->cellEditor();
    text.paintBuffer();
    Canvas& canvas = text.canvas();
    bool blue = false, darkRed = false;
    // The search ends after the first pixel row by which both colours have been seen. A flag once
    // set stays set, so the two may come from different rows, and near matches count as well as
    // exact ones.
    for (int y = 0; y < 20 && !(blue && darkRed); ++y)
        for (int x = 48; x < 600; ++x) {
            const COLORREF c = GetPixel(canvas.dc(), x, y);
            blue = blue || coloursClose(c, RGB(0, 0, 255), 40);
            darkRed = darkRed || coloursClose(c, RGB(163, 21, 21), 40);
        }
    EXPECT_TRUE(blue);
    EXPECT_TRUE(darkRed);
    screenshot("editor-script");

    // Committing keeps the cell a script of its language.
    setModifiers(false, false);
    // Enter only adds a line break in a script, so the commit is made by taking the focus away.
    SetFocus(window);
    pumpMessages();
    EXPECT_EQ(grid->model().cellAt(3, 5).kind(), CellKind::ExprtkScript);
    EXPECT_NE(cell(3, 5).find(u'\n'), std::u16string::npos);
}

// A menu command that replaces or changes the table, or the close box, while a cell is being edited:
// the typed text is stored first, so the save question knows the table changed and Undo takes the
// edit back; the editor never stays open over a table it was not opened on.
struct CommandWhileEditing {
    const char* name;
    int command;              // a menu command; 0 for the close box
    Prompts::Answer answer;   // to the save question
    bool asked;               // whether the save question came
    const char16_t* a1After;  // cell A1 afterwards
};

TEST_F(CellEditing, ACommandOrTheCloseBoxStoresTheOpenEditFirst) {
    using Answer = Prompts::Answer;
    // The file's first cell is "opened", which tells a replaced table from one that still holds
    // "typed" and from an empty new one.
    const std::u16string csv = writeTempFile(u"tabvane-edit-then-replace.csv", "opened,1\n");
    // Cancel leaves the table in place with the stored edit, so A1 is "typed". No lets the command
    // go on: New empties A1 and the open commands load "opened", while Append keeps the present
    // rows and so A1 too. Undo asks nothing and takes the stored edit back, which empties A1.
    const CommandWhileEditing cases[] = {
        {"new, cancelled", IDM_FILE_NEW, Answer::Cancel, true, u"typed"},
        {"new, not saved", IDM_FILE_NEW, Answer::No, true, u""},
        {"open, not saved", IDM_FILE_OPEN, Answer::No, true, u"opened"},
        {"page load, not saved", IDM_FILE_PAGED_OPEN, Answer::No, true, u"opened"},
        {"append, not saved", IDM_FILE_APPEND, Answer::No, true, u"typed"},
        {"undo", IDM_EDIT_UNDO, Answer::Cancel, false, u""},
        {"close box, cancelled", 0, Answer::Cancel, true, u"typed"},
    };
    for (const CommandWhileEditing& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from an empty history and a new table, so an edit left by the case
        // before cannot change what is asked or undone.
        grid->commands().clearHistory();
        command(IDM_FILE_NEW);
        grid->selection() = {1, 1, 1, 1, 1, 1};
        SetFocus(window);
        type(u"typed");
        ASSERT_TRUE(editorShown());
        // The lists are replaced, not added to, so an answer or a file that an earlier case did
        // not use is not handed to this one, and the count below covers this command only.
        prompts.messages.clear();
        prompts.answers = {c.answer};
        prompts.files = {csv};
        prompts.fileLists = {{csv}};
        // Declared outside the if so that the driver lives on past that block and is in place when
        // the command opens its dialog. It is destroyed at the end of each round.
        std::optional<DialogDriver> pagedOpen;
        if (c.command == IDM_FILE_PAGED_OPEN)
            pagedOpen.emplace(L"分页打开", [&](HWND dialog) {
                setDialogItemText(dialog, IDC_PAGED_PATH, csv);
                SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDC_PAGED_OPEN, BN_CLICKED), 0);
                return true;
            });

        if (c.command)
            command(c.command);
        else
            SendMessageW(window, WM_CLOSE, 0, 0);
        pumpMessages();

        // A cancelled close has to leave the window alive, and everything after this line needs
        // it.
        ASSERT_TRUE(IsWindow(window));
        EXPECT_FALSE(editorShown());
        EXPECT_EQ(prompts.messages.size(), c.asked ? 1u : 0u);
        EXPECT_EQ(cell(1, 1), c.a1After);
        // Typing goes on in the grid, not in a hidden editor.
        type(u"z");
        EXPECT_TRUE(editorShown());
        key(VK_ESCAPE, editor());
    }
    // The last case cancels the close and so leaves its edit in the history; it is dropped before
    // the fixture is torn down.
    grid->commands().clearHistory();
    DeleteFileW(wide(csv));
}

TEST_F(CellEditing, ScreenshotOfATextCell) {
    fillSample(grid->model());
    view().refreshLayout();
    grid->selection() = {2, 1, 2, 1, 2, 1};
    key(VK_F2, window);
    type(u"新");
    // The caret starts before the cell's text, so the first character was put in front; End moves
    // the caret so that x lands last, which back() confirms.
    SendMessageW(editor(), WM_KEYDOWN, VK_END, 1);
    SendMessageW(editor(), WM_CHAR, u'x', 1);
    pumpMessages();
    EXPECT_EQ(grid->cellEditor().text().back(), u'x');
    screenshot("editor-text");
    key(VK_ESCAPE, editor());
}

}  // namespace

namespace {

// The editor as a general text window (as the script output uses it): scroll bars, read-only,
// the clipboard, the wheel and Esc.
class TextWindow : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        setModifiers(false, false);
        ASSERT_TRUE(editor.create(window, {10, 10, 309, 209}, true));
        // Both callbacks only record what the host is told: the key that cancelled, and how many
        // wheel turns the editor passed on.
        editor.onCancel = [this](int key, const std::u16string&) { cancelled = key; };
        editor.onWheel = [this](WPARAM, LPARAM) { ++unusedWheels; };
        SetFocus(editor.window());
        pumpMessages();
    }
    void TearDown() override {
        setModifiers(false, false);
        MainWindowTest::TearDown();
    }
    void ctrlKey(WPARAM code) {
        setModifiers(true, false);
        SendMessageW(editor.window(), WM_KEYDOWN, code, 1);
        setModifiers(false, false);
    }
    // For shortcuts that arrive as control characters: Ctrl with a letter gives the letter's place
    // in the alphabet, so Ctrl+V is 22.
    void ctrlChar(char16_t unit) {
        setModifiers(true, false);
        SendMessageW(editor.window(), WM_CHAR, unit, 1);
        setModifiers(false, false);
    }

    TextEditor editor;
    int cancelled = 0;
    int unusedWheels = 0;
};

TEST_F(TextWindow, ScrollBarsFollowTheText) {
    std::u16string lines;
    for (int i = 1; i <= 100; ++i) lines += u"line " + u16(std::to_string(i).c_str()) + u"\n";
    editor.setText(lines);
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_ALL;
    ASSERT_TRUE(GetScrollInfo(editor.window(), SB_VERT, &info));
    EXPECT_EQ(info.nMax, editor.core().contentHeight());
    // Windows limits the position to nMax - (nPage - 1). With the extra 1 that is the content
    // height less the visible height: 1600 pixels of text in a 180 pixel view would scroll to 1420
    // at most.
    EXPECT_EQ(static_cast<int>(info.nPage), editor.core().textRect().height() + 1);
    EXPECT_EQ(info.nPos, 0);

    // One notch towards the user. The cast keeps the bits of -120 in the high word, from which the
    // receiver reads a signed value; the text moves by 64 pixels.
    SendMessageW(editor.window(), WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-120)), 0);
    EXPECT_EQ(editor.core().scrollY(), 64);
    SendMessageW(editor.window(), WM_VSCROLL, SB_LINEDOWN, 0);
    EXPECT_EQ(editor.core().scrollY(), 64 + editor.core().lineHeight());
    SendMessageW(editor.window(), WM_VSCROLL, SB_TOP, 0);
    EXPECT_EQ(editor.core().scrollY(), 0);
    SendMessageW(editor.window(), WM_MOUSEWHEEL, MAKEWPARAM(0, 120), 0);
    EXPECT_EQ(unusedWheels, 1);  // nothing above the top: the host hears of it

    SendMessageW(editor.window(), WM_KEYDOWN, VK_ESCAPE, 1);
    EXPECT_EQ(cancelled, 27);
}

TEST_F(TextWindow, ClipboardAndReadOnly) {
    editor.setText(u"one\ntwo");
    ctrlKey('A');
    ctrlKey('C');
    EXPECT_EQ(clipboardText(window), u"one\ntwo");

    // Typing, pasting and cutting are each tried, as they reach the text by different ways.
    editor.setReadOnly(true);
    SendMessageW(editor.window(), WM_CHAR, u'x', 1);
    ctrlChar(22);
    ctrlKey('X');
    EXPECT_EQ(editor.text(), u"one\ntwo") << "a read-only editor keeps its text";

    editor.setReadOnly(false);
    ctrlKey('X');
    EXPECT_EQ(editor.text(), u"");
    EXPECT_EQ(clipboardText(window), u"one\ntwo");

    setClipboardText(window, u"ab\r\ncd");
    ctrlChar(22);
    // The editor keeps a single \n for each line break, so a pasted \r\n shrinks to one unit.
    EXPECT_EQ(editor.text(), u"ab\ncd");
    // One undo removes the whole paste but not the cut before it, which would have brought back
    // "one\ntwo".
    ctrlKey('Z');
    EXPECT_EQ(editor.text(), u"");
}

// ---------------------------------------------------------------- keys through the message loop

// A key pressed with the modifiers held, going down (and up) as the message loop handles it.
void press(MainWindow& grid, HWND target, WORD key, bool ctrl, bool alt, bool shift = false) {
    HeldKeys held(ctrl, alt, shift);
    deliver(grid, keyMessage(target, key, true, ctrl, alt));
    deliver(grid, keyMessage(target, key, false, ctrl, alt));
}

// The command keys pressed in the editor store the typed text first, as the menu does, then run.
TEST_F(CellEditing, CommandKeysInTheEditorStoreTheEditThenRun) {
    const std::u16string csv = writeTempFile(u"tabvane-save-while-editing.csv", "old,1\nb,2\n");
    ASSERT_TRUE(grid->document().openPath(csv));
    grid->selection() = {1, 1, 1, 1, 1, 1};
    SetFocus(window);
    type(u"typed");
    ASSERT_TRUE(editorShown());
    press(*grid, editor(), 'S', true, false);
    EXPECT_FALSE(editorShown());
    EXPECT_EQ(cell(1, 1), u"typed");
    EXPECT_EQ(fileBytes(csv), "typed,1\nb,2\n");
    EXPECT_FALSE(grid->commands().isModified());

    // Ctrl+D clears the cell after the edit was stored: one undo brings the typed text back.
    type(u"again");
    press(*grid, editor(), 'D', true, false);
    EXPECT_FALSE(editorShown());
    EXPECT_EQ(cell(1, 1), u"");
    command(IDM_EDIT_UNDO);
    EXPECT_EQ(cell(1, 1), u"again");

    // Alt+A sorts the block the editor filled: its text is in both cells when the sort asks whether to
    // take the rows beside the selection along (the question is cancelled here).
    grid->selection() = {1, 1, 1, 1, 2, 1};
    SetFocus(window);
    type(u"c");
    bool asked = false;
    DialogDriver sortQuestion(L"排序方案", [&](HWND dialog) {
        asked = cell(1, 1) == u"c" && cell(2, 1) == u"c";
        EndDialog(dialog, IDCANCEL);
        return true;
    });
    press(*grid, editor(), 'A', false, true);
    EXPECT_TRUE(asked) << "Alt+A did not store the edit and sort";
    EXPECT_FALSE(editorShown());
}

// The editor's own keys act on its text and leave the table alone.
TEST_F(CellEditing, EditingKeysStayWithTheEditor) {
    type(u"abc");
    press(*grid, editor(), 'A', true, false);
    press(*grid, editor(), 'X', true, false);
    EXPECT_EQ(grid->cellEditor().text(), u"");
    press(*grid, editor(), 'V', true, false);
    press(*grid, editor(), 'V', true, false);
    EXPECT_EQ(grid->cellEditor().text(), u"abcabc");
    press(*grid, editor(), 'Z', true, false);
    EXPECT_EQ(grid->cellEditor().text(), u"abc");
    press(*grid, editor(), VK_DELETE, false, false);  // the grid's clear: here the character at the caret
    press(*grid, editor(), VK_LEFT, false, false);
    press(*grid, editor(), VK_DELETE, false, false);
    EXPECT_EQ(grid->cellEditor().text(), u"ab");
    EXPECT_TRUE(editorShown());
    EXPECT_EQ(cell(1, 1), u"");
    EXPECT_FALSE(grid->commands().isModified());
}

// Alt+Enter breaks the line and the keyboard stays with the editor: releasing Alt does not activate
// the menu bar, whose keyboard activation the window only records here. Alt pressed alone still does.
TEST_F(CellEditing, AltEnterLeavesTheMenuBarAlone) {
    static int menuActivations;
    static WNDPROC original;
    menuActivations = 0;
    const WNDPROC recorder = [](HWND w, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
        if (message == WM_SYSCOMMAND && (wParam & 0xFFF0) == SC_KEYMENU) {
            ++menuActivations;
            return 0;
        }
        return CallWindowProcW(original, w, message, wParam, lParam);
    };
    original = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(recorder)));

    type(u"first");
    deliver(*grid, keyMessage(editor(), 'X', false, false, false));  // no Alt press left over
    {
        HeldKeys alt(false, true);
        deliver(*grid, keyMessage(editor(), VK_MENU, true, false, true));
        deliver(*grid, keyMessage(editor(), VK_RETURN, true, false, true));
    }
    deliver(*grid, keyMessage(editor(), VK_MENU, false, false, true));
    deliver(*grid, keyMessage(editor(), VK_RETURN, false, false, false));
    EXPECT_EQ(menuActivations, 0);
    type(u"second");
    EXPECT_EQ(grid->cellEditor().text(), u"first\nsecond");
    key(VK_RETURN, editor());
    EXPECT_EQ(cell(1, 1), u"first\nsecond");

    // Alt alone in the editor still reaches the menu bar.
    type(u"z");
    {
        HeldKeys alt(false, true);
        deliver(*grid, keyMessage(editor(), VK_MENU, true, false, true));
    }
    deliver(*grid, keyMessage(editor(), VK_MENU, false, false, true));
    SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(original));
    EXPECT_EQ(menuActivations, 1);
}

}  // namespace
