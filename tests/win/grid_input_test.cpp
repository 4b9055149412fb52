// The grid driven as a person drives it: button presses, mouse moves and keys sent to the real main
// window with the cursor placed where they happen.
#include "MainWindowFixture.h"

#include <thread>


namespace {

// Column c's cells span x = 34 + 74(c − 1) … 34 + 74c, row r's y = 20 + 18(r − 1) … 20 + 18r.
int colX(int col) { return 34 + 74 * (col - 1) + 10; }
int rowY(int row) { return 20 + 18 * (row - 1) + 5; }

class GridInput : public MainWindowTest {
protected:
    void mouse(UINT message, int x, int y, WPARAM keys = 0) {
        POINT screen{x, y};
        ClientToScreen(window, &screen);
        SetCursorPos(screen.x, screen.y);
        SendMessageW(window, message, keys, MAKELPARAM(x, y));
    }
    void drag(int x1, int y1, int x2, int y2) {
        mouse(WM_LBUTTONDOWN, x1, y1, MK_LBUTTON);
        mouse(WM_MOUSEMOVE, (x1 + x2) / 2, (y1 + y2) / 2, MK_LBUTTON);
        mouse(WM_MOUSEMOVE, x2, y2, MK_LBUTTON);
        mouse(WM_LBUTTONUP, x2, y2);
        pumpMessages();
    }
    void click(int x, int y) { drag(x, y, x, y); }
    void key(WPARAM key, bool ctrl = false, bool shift = false) {
        HeldKeys held(ctrl, false, shift);
        SendMessageW(window, WM_KEYDOWN, key, 1);
        pumpMessages();
    }
    // Waits, handling messages, until the window has the title; false after 20 seconds.
    bool waitForTitle(const std::u16string& wanted) {
        const DWORD start = GetTickCount();
        while (GetTickCount() - start < 20000) {
            if (title() == wanted) return true;
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
        }
        return title() == wanted;
    }
    std::u16string clipboardText() {
        std::u16string text;
        if (!OpenClipboard(window)) return text;
        if (HANDLE memory = GetClipboardData(CF_UNICODETEXT)) {
            if (const auto* data = static_cast<const char16_t*>(GlobalLock(memory))) {
                text = data;
                GlobalUnlock(memory);
            }
        }
        CloseClipboard();
        return text;
    }
    void setClipboardText(const std::u16string& text) {
        ASSERT_TRUE(OpenClipboard(window));
        EmptyClipboard();
        HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * 2);
        std::memcpy(GlobalLock(memory), text.c_str(), (text.size() + 1) * 2);
        GlobalUnlock(memory);
        SetClipboardData(CF_UNICODETEXT, memory);
        CloseClipboard();
    }
    // The window as it is on screen (what is drawn straight onto it included); with the frame when
    // whole is set.
    void saveWindow(const char* name, bool whole) {
        if (!std::getenv("TABVANE_SCREENSHOT_DIR")) return;
        RECT r{};
        if (whole)
            GetWindowRect(window, &r);
        else
            GetClientRect(window, &r);
        const int w = r.right - r.left, h = r.bottom - r.top;
        HDC source = whole ? GetWindowDC(window) : GetDC(window);
        HDC memory = CreateCompatibleDC(source);
        HBITMAP bitmap = CreateCompatibleBitmap(source, w, h);
        HGDIOBJ old = SelectObject(memory, bitmap);
        BitBlt(memory, 0, 0, w, h, source, 0, 0, SRCCOPY);
        SelectObject(memory, old);
        saveBitmap(memory, bitmap, w, h, name);
        DeleteObject(bitmap);
        DeleteDC(memory);
        ReleaseDC(window, source);
    }
    COLORREF windowPixel(int x, int y) {
        HDC dc = GetDC(window);
        const COLORREF colour = GetPixel(dc, x, y);
        ReleaseDC(window, dc);
        return colour;
    }
    Table& model() { return grid->model(); }
};

TEST_F(GridInput, BorderDragChangesTheWidthThroughAnUndoableCommand) {
    UpdateWindow(window);
    // Column B's right border in the letter strip is at x = 182.
    mouse(WM_LBUTTONDOWN, 182, 10, MK_LBUTTON);
    mouse(WM_MOUSEMOVE, 212, 10, MK_LBUTTON);
    // The drag line is the inverted band around x = 212: white cells turn black there.
    EXPECT_TRUE(colourNear(windowPixel(212, 300), 0x000000, 8));
    saveWindow("grid_border_drag_line", false);
    mouse(WM_LBUTTONUP, 212, 10);
    pumpMessages();
    EXPECT_EQ(model().getInteger(0, 2), 104);
    EXPECT_TRUE(grid->commands().isModified());
    command(IDM_EDIT_UNDO);
    EXPECT_EQ(model().getInteger(0, 2), 0);  // the default width again
    // Released where it was pressed: nothing changes and nothing is left on screen.
    UpdateWindow(window);
    const COLORREF before = windowPixel(183, 300);
    mouse(WM_LBUTTONDOWN, 182, 10, MK_LBUTTON);
    mouse(WM_LBUTTONUP, 182, 10);
    pumpMessages();
    EXPECT_EQ(model().getInteger(0, 2), 0);
    EXPECT_EQ(windowPixel(183, 300), before);
    // A double click on the border of an empty column fits it back to the default (0).
    model().setInteger(0, 3, 150);
    view().refreshLayout();
    mouse(WM_LBUTTONDBLCLK, 34 + 74 * 2 + 150, 10, MK_LBUTTON);
    pumpMessages();
    EXPECT_EQ(model().getInteger(0, 3), 0);
}

TEST_F(GridInput, DoubleClickBeyondTheTableGrowsIt) {
    struct Case {
        int x, y;
        int32_t rows, cols;
    };
    // A 10 × 5 table ends at x = 34 + 4 × 74 = 330 and y = 20 + 9 × 18 = 182.
    const Case cases[] = {{400, 100, 10, 31}, {100, 250, 310, 5}, {400, 250, 310, 31}};
    for (const Case& c : cases) {
        grid->model().resize(10, 5);
        view().refreshLayout();
        mouse(WM_LBUTTONDOWN, c.x, c.y, MK_LBUTTON);
        mouse(WM_LBUTTONUP, c.x, c.y);
        mouse(WM_LBUTTONDBLCLK, c.x, c.y, MK_LBUTTON);
        mouse(WM_LBUTTONUP, c.x, c.y);
        pumpMessages();
        EXPECT_EQ(model().rowCount(), c.rows) << c.x << "," << c.y;
        EXPECT_EQ(model().colCount(), c.cols) << c.x << "," << c.y;
        command(IDM_EDIT_UNDO);  // an undoable command
        EXPECT_EQ(model().rowCount(), 10);
        EXPECT_EQ(model().colCount(), 5);
    }
}

TEST_F(GridInput, DragAndShiftClickSelect) {
    drag(colX(2), rowY(2), colX(4), rowY(5));
    EXPECT_EQ(grid->selection(), (Selection{2, 2, 2, 2, 5, 4}));
    saveBackBuffer(*grid, "grid_drag_selection");
    click(colX(3), rowY(3));
    EXPECT_EQ(grid->selection(), (Selection{3, 3, 3, 3, 3, 3}));
    {
        HeldKeys shift(false, false, true);
        mouse(WM_LBUTTONDOWN, colX(5), rowY(5), MK_LBUTTON | MK_SHIFT);
        mouse(WM_LBUTTONUP, colX(5), rowY(5), MK_SHIFT);
    }
    EXPECT_EQ(grid->selection(), (Selection{3, 3, 3, 3, 5, 5}));
    // Letters dragged over select whole columns.
    drag(colX(2), 10, colX(4), 10);
    EXPECT_EQ(grid->selection(), (Selection{0, 2, 0, 2, 0, 4}));
    // Dragging below the window scrolls the view.
    drag(colX(1), rowY(3), colX(1), height + 40);
    EXPECT_GT(view().mainPane().scrollY, 0);
    EXPECT_EQ(grid->selection().firstRow, 3);
    EXPECT_GT(grid->selection().lastRow, 30);
}

TEST_F(GridInput, ArrowAndPageKeysMove) {
    click(colX(1), rowY(1));
    key(VK_RIGHT);
    key(VK_DOWN);
    EXPECT_EQ(grid->selection(), (Selection{2, 2, 2, 2, 2, 2}));
    key(VK_TAB, false, true);  // Shift+Tab: left
    EXPECT_EQ(grid->selection(), (Selection{2, 1, 2, 1, 2, 1}));
    key(VK_RIGHT, false, true);  // Shift+Right stretches the block to B2
    EXPECT_EQ(grid->selection(), (Selection{2, 1, 2, 1, 2, 2}));
    key(VK_LEFT, false, true);  // and Shift+Left takes it back
    EXPECT_EQ(grid->selection(), (Selection{2, 1, 2, 1, 2, 1}));
    // One page is the cell area's height (600 − 20 + 1): from row 2 down to row 34, shown in full.
    key(VK_NEXT);
    EXPECT_EQ(grid->selection(), (Selection{34, 1, 34, 1, 34, 1}));
    const Pane& pane = view().mainPane();
    EXPECT_LE(view().toScreen(pane, view().cellRect(34, 1)).bottom, pane.bottom);
    key(VK_PRIOR);
    EXPECT_EQ(grid->selection().firstRow, 1);
    key(VK_END, true);
    EXPECT_EQ(grid->selection(), (Selection{299, 25, 299, 25, 299, 25}));
    key(VK_HOME, true);
    EXPECT_EQ(grid->selection(), (Selection{1, 1, 1, 1, 1, 1}));
    // Delete clears the cell, Ctrl+Z brings it back.
    model().setText(1, 1, u"keep");
    key(VK_DELETE);
    EXPECT_EQ(model().getText(1, 1), u"");
    key('Z', true);
    EXPECT_EQ(model().getText(1, 1), u"keep");
}

TEST_F(GridInput, CopyThenPasteGivesTheSameCells) {
    model().setInteger(1, 1, 1);
    model().setText(1, 2, u"b,c");
    model().setNumber(2, 1, 2.5);
    model().setText(2, 2, u"文字");
    drag(colX(1), rowY(1), colX(2), rowY(2));
    key('C', true);
    EXPECT_EQ(clipboardText(), u"1\tb,c\n2.5\t文字");  // tab-separated: a comma needs no quotes
    click(colX(4), rowY(5));
    key('V', true);
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 2; ++c) {
            EXPECT_EQ(model().cellAt(5 + r, 4 + c).kind(), model().cellAt(1 + r, 1 + c).kind()) << r << c;
            EXPECT_EQ(model().getText(5 + r, 4 + c), model().getText(1 + r, 1 + c)) << r << c;
        }
    EXPECT_EQ(grid->selection(), (Selection{5, 4, 5, 4, 5, 4}));  // paste leaves the selection
    command(IDM_EDIT_UNDO);
    EXPECT_EQ(model().getText(5, 4), u"");

    // A spreadsheet's copy: Windows line ends and a line end after the last row.
    setClipboardText(u"x\ty\r\n3\t4.5\r\n");
    click(colX(1), rowY(10));
    command(IDM_EDIT_PASTE);
    EXPECT_EQ(model().getText(10, 1), u"x");
    EXPECT_EQ(model().getText(10, 2), u"y");
    EXPECT_EQ(model().getInteger(11, 1), 3);
    EXPECT_EQ(model().getDouble(11, 2), 4.5);
    EXPECT_EQ(model().getText(12, 1), u"");

    // Cut from the menu: the text goes to the clipboard and the cells are emptied.
    drag(colX(1), rowY(10), colX(2), rowY(10));
    command(IDM_EDIT_CUT);
    EXPECT_EQ(clipboardText(), u"x\ty");
    EXPECT_EQ(model().getText(10, 1), u"");
    EXPECT_EQ(model().getText(10, 2), u"");
}

// A cut whose text cannot reach the clipboard (another program holds it open) deletes nothing: the
// cells would be lost otherwise.
TEST_F(GridInput, ACutThatCannotReachTheClipboardKeepsTheCells) {
    model().setText(3, 1, u"keep");
    model().setInteger(3, 2, 42);
    setClipboardText(u"before");
    HANDLE opened = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    HANDLE release = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    std::thread holder([&] {
        const bool held = OpenClipboard(nullptr);
        SetEvent(opened);
        WaitForSingleObject(release, INFINITE);
        if (held) CloseClipboard();
    });
    WaitForSingleObject(opened, INFINITE);
    drag(colX(1), rowY(3), colX(2), rowY(3));
    command(IDM_EDIT_CUT);
    SetEvent(release);
    holder.join();
    CloseHandle(opened);
    CloseHandle(release);
    EXPECT_EQ(model().getText(3, 1), u"keep");
    EXPECT_EQ(model().getInteger(3, 2), 42);
    EXPECT_EQ(clipboardText(), u"before");
    // Once the clipboard is free again the cut goes through.
    command(IDM_EDIT_CUT);
    EXPECT_EQ(clipboardText(), u"keep\t42");
    EXPECT_EQ(model().getText(3, 1), u"");
}

TEST_F(GridInput, SelectionFiguresAppearInTheTitle) {
    model().setInteger(1, 1, 1);
    model().setInteger(1, 2, 2);
    model().setInteger(2, 1, 3);
    model().setInteger(2, 2, 4);
    drag(colX(1), rowY(1), colX(2), rowY(2));
    EXPECT_TRUE(waitForTitle(u"New - Tabvane ( 求和=10 平均=2.5 计数=4 )"))
        << std::string(title().begin(), title().end());
    saveWindow("grid_statistics_title", true);

    model().setInteger(1, 3, 5);
    model().setText(2, 3, u"x");
    drag(colX(3), rowY(1), colX(3), rowY(3));  // the text and the empty cell count, but hold no number to average
    EXPECT_TRUE(waitForTitle(u"New - Tabvane ( 求和=5 平均=5 计数=3 )"));

    // Keys leave the figures of the last mouse selection; a single clicked cell shows none.
    key(VK_RIGHT);
    EXPECT_EQ(title(), u"New - Tabvane ( 求和=5 平均=5 计数=3 )");
    click(colX(5), rowY(5));
    EXPECT_TRUE(waitForTitle(u"New - Tabvane"));
}

TEST_F(GridInput, KeysJumpAndStretchTheSelectionAndTheTitleFollows) {
    for (int col = 1; col <= 3; ++col) {
        model().setInteger(1, col, col);
        model().setInteger(2, col, col + 3);
    }
    click(colX(1), rowY(1));
    key(VK_RIGHT, true);  // Ctrl+Right: the end of the numbers
    EXPECT_EQ(grid->selection(), (Selection{1, 3, 1, 3, 1, 3}));
    key(VK_LEFT, true, true);  // Ctrl+Shift+Left: back over them, C1 stays the anchor
    EXPECT_EQ(grid->selection(), (Selection{1, 3, 1, 1, 1, 3}));
    EXPECT_TRUE(waitForTitle(u"New - Tabvane ( 求和=6 平均=2 计数=3 )"))
        << std::string(title().begin(), title().end());
    key(VK_DOWN, false, true);  // Shift+Down
    EXPECT_EQ(grid->selection(), (Selection{1, 3, 1, 1, 2, 3}));
    EXPECT_TRUE(waitForTitle(u"New - Tabvane ( 求和=21 平均=3.5 计数=6 )"));
    // Copying takes the block the keys made.
    command(IDM_EDIT_COPY);
    EXPECT_EQ(clipboardText(), u"1\t2\t3\n4\t5\t6");

    key(VK_SPACE, true);  // Ctrl+Space: the block's columns
    EXPECT_EQ(grid->selection(), (Selection{0, 3, 0, 1, 0, 3}));
    key(VK_RIGHT, false, true);  // the moving end is column A, across from the anchor C
    EXPECT_EQ(grid->selection(), (Selection{0, 3, 0, 2, 0, 3}));
    key(VK_SPACE, false, true);  // Shift+Space over whole columns: the whole table
    EXPECT_EQ(grid->selection(), (Selection{0, 0, 0, 0, 0, 0}));
    click(colX(2), rowY(2));
    key(VK_SPACE, false, true);  // Shift+Space: the row
    EXPECT_EQ(grid->selection(), (Selection{2, 0, 2, 0, 2, 0}));
}

TEST_F(GridInput, ClipboardItemsAreAvailable) {
    HMENU menu = GetMenu(window);
    for (int id : {IDM_EDIT_COPY, IDM_EDIT_CUT, IDM_EDIT_PASTE})
        EXPECT_FALSE(GetMenuState(menu, id, MF_BYCOMMAND) & MF_GRAYED) << id;
}

}  // namespace
