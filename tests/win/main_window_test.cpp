// The real main window under test: layout, painting, menus, accelerators and the file commands.
#include "MainWindowFixture.h"
#include "app/CommandTable.h"
#include "app/HelpPage.h"
#include "files/delimited/TextFormatNames.h"
#include "platform/Platform.h"
#include "texts/UiText.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <set>
#include <tuple>

namespace {

TEST_F(MainWindowTest, NewTableLayoutAndTitle) {
    ASSERT_EQ(width, 800);
    ASSERT_EQ(height, 600);
    EXPECT_EQ(grid->model().rowCount(), 300);
    EXPECT_EQ(view().rowHeaderWidth(), 34);
    EXPECT_EQ(title(), u"New - Tabvane");
    SCROLLINFO v{};
    v.cbSize = sizeof v;
    v.fMask = SIF_ALL;
    GetScrollInfo(window, SB_VERT, &v);
    EXPECT_EQ(v.nMax, 150 + 299 * 18);
    EXPECT_EQ(static_cast<int>(v.nPage), 600 - 20 + 1);
    SendMessageW(window, WM_COMMAND, IDM_VIEW_ZOOM_IN, 0);
    view().setZoom(2.0);
    GetScrollInfo(window, SB_VERT, &v);
    EXPECT_EQ(v.nMax, 2 * (150 + 299 * 18));
    EXPECT_EQ(static_cast<int>(v.nPage), 600 - 40 + 1);
    EXPECT_EQ(view().rowHeaderWidth(), 68);
    using Cell = std::pair<int32_t, int32_t>;
    EXPECT_EQ(view().cellAtPoint(69, 41, false), (Cell{1, 1}));
    EXPECT_EQ(view().cellAtPoint(68 + 148 + 2, 40 + 36 + 2, false), (Cell{2, 2}));  // one content pixel past the edge
}

TEST_F(MainWindowTest, FreezeSplitsIntoPanes) {
    grid->selection() = {5, 3, 5, 3, 5, 3};
    command(IDM_VIEW_FREEZE);
    const auto& panes = view().panes();
    ASSERT_EQ(panes.size(), 4u);
    EXPECT_EQ(view().frozenX(), 34 + 2 * 74);
    EXPECT_EQ(view().frozenY(), 20 + 4 * 18);
    EXPECT_EQ(panes[3].right, 800);
    EXPECT_EQ(panes[3].bottom, 600);
    // The freeze lines are grey across the whole window.
    EXPECT_TRUE(colourNear(pixel(view().frozenX(), 300), 0x808080, 0));
    EXPECT_TRUE(colourNear(pixel(500, view().frozenY()), 0x808080, 0));
    command(IDM_VIEW_FREEZE);
    EXPECT_TRUE(view().panes().empty());
}

TEST_F(MainWindowTest, HeaderGradientAndWholeColumnSelection) {
    grid->selection() = {5, 5, 5, 5, 5, 5};
    // Column A's letter cell: the normal gradient, light at the top, darker at the bottom.
    const int ax = 34 + 10;
    EXPECT_TRUE(colourNear(pixel(ax, 1), 0xFDFCF9, 6));
    EXPECT_TRUE(colourNear(pixel(ax, 18), 0xEADDD5, 8));
    // Column B as a whole column: its letter cell in the selected colour, every row number touched.
    grid->selection() = {1, 2, 0, 2, 0, 2};
    const int bx = 34 + 74 + 10;
    EXPECT_TRUE(colourNear(pixel(bx, 10), 0xE4C19D, 2));
    EXPECT_TRUE(colourNear(pixel(5, 20 + 18 * 3 + 9), 0x8DD5FF, 0));
    // The tint covers the column from top to bottom; white cells become a grey-blue.
    const COLORREF tinted = pixel(bx + 20, 500);
    EXPECT_TRUE(colourNear(tinted, RGB(216, 220, 220), 4));
    EXPECT_TRUE(colourNear(pixel(34 + 20, 500), 0xFFFFFF, 0));  // column A stays white
}

TEST_F(MainWindowTest, AlternateRowsAndTinyZoom) {
    command(IDM_DATA_ALTERNATE_ROWS);
    ASSERT_NE(grid->model().attribute(AttrAltRowColours), 0);
    const int x = 34 + 74 * 3 + 30;
    EXPECT_TRUE(colourNear(pixel(x, 20 + 18 + 9), 0xEFEFEF, 0));      // row 2
    EXPECT_TRUE(colourNear(pixel(x, 20 + 2 * 18 + 9), 0xFFFFFF, 0));  // row 3
    EXPECT_TRUE(grid->commands().isModified());
    // Four zoom-out steps end just below 0.4: only headers are drawn, no cells, no grid lines.
    for (int i = 0; i < 4; ++i) command(IDM_VIEW_ZOOM_OUT);
    ASSERT_LT(view().zoom(), 0.4);
    for (int y = 60; y < 300; y += 7) EXPECT_TRUE(colourNear(pixel(400, y), 0xFFFFFF, 0)) << y;
}

TEST_F(MainWindowTest, ClosePromptDecides) {
    // Unmodified: closing asks nothing.
    command(IDM_DATA_ALTERNATE_ROWS);
    command(IDM_EDIT_UNDO);
    EXPECT_FALSE(grid->commands().isModified());
    // Modified: Cancel keeps the window; No closes it.
    command(IDM_DATA_ALTERNATE_ROWS);
    prompts.answers.push_back(Prompts::Answer::Cancel);
    SendMessageW(window, WM_CLOSE, 0, 0);
    EXPECT_TRUE(IsWindow(window));
    EXPECT_EQ(prompts.messages.back(), u"文件已经改变，是否要保存?");
    // Yes, but the save dialog is cancelled: the edits exist nowhere else, so the window stays.
    prompts.answers.push_back(Prompts::Answer::Yes);
    SendMessageW(window, WM_CLOSE, 0, 0);
    EXPECT_TRUE(IsWindow(window));
    EXPECT_EQ(prompts.proposedNames.back(), u"New.tvd");
    prompts.answers.push_back(Prompts::Answer::No);
    SendMessageW(window, WM_CLOSE, 0, 0);
    EXPECT_FALSE(IsWindow(window));
}

TEST_F(MainWindowTest, UnmodifiedCloseAsksNothing) {
    const size_t asked = prompts.messages.size();
    SendMessageW(window, WM_CLOSE, 0, 0);
    EXPECT_FALSE(IsWindow(window));
    EXPECT_EQ(prompts.messages.size(), asked);
}

TEST_F(MainWindowTest, AltF4DoesNotClose) {
    SendMessageW(window, WM_SYSKEYDOWN, VK_F4, 1 << 29);
    pumpMessages();
    EXPECT_TRUE(IsWindow(window));
}

// Every command item of a menu and its sub-menus, with whether it is greyed.
void collectMenuItems(HMENU menu, std::vector<std::pair<UINT, bool>>& items) {
    for (int i = 0, n = GetMenuItemCount(menu); i < n; ++i) {
        if (HMENU sub = GetSubMenu(menu, i)) {
            collectMenuItems(sub, items);
            continue;
        }
        const UINT id = GetMenuItemID(menu, i);
        if (id == 0 || id == static_cast<UINT>(-1)) continue;  // a separator
        items.emplace_back(id, (GetMenuState(menu, i, MF_BYPOSITION) & MF_GRAYED) != 0);
    }
}

// The menu bar comes in the interface's language: the program's own Chinese, or English.
TEST_F(MainWindowTest, MenuBarIsInTheInterfacesLanguage) {
    wchar_t text[64] = L"";
    GetMenuStringW(GetMenu(window), 0, text, 64, MF_BYPOSITION);
    EXPECT_STREQ(text, L"文件(&F)");
    setUiLanguage(UiLanguage::English);
    MainWindow english;
    english.setPrompts(&prompts);
    HWND englishWindow = english.createMainWindow(GetModuleHandleW(nullptr));
    setUiLanguage(UiLanguage::Chinese);
    ASSERT_NE(englishWindow, nullptr);
    GetMenuStringW(GetMenu(englishWindow), 0, text, 64, MF_BYPOSITION);
    EXPECT_STREQ(text, L"&File");
    GetMenuStringW(GetMenu(englishWindow), IDM_FILE_OPEN, text, 64, MF_BYCOMMAND);
    EXPECT_STREQ(text, L"&Open…\tCtrl+O");
    DestroyWindow(englishWindow);
    pumpMessages();
}

// Every feature of the menus works now: no item of the menu bar or the grid's pop-up menu is greyed,
// and every item and every accelerator key reaches a handler (Alt+Enter is the cell editor's own).
TEST_F(MainWindowTest, MenuGreysWhatHasNoHandler) {
    std::vector<std::pair<UINT, bool>> items;
    collectMenuItems(GetMenu(window), items);
    ASSERT_FALSE(items.empty());
    HMENU popup = LoadMenuW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDR_GRIDPOPUP));
    ASSERT_NE(popup, nullptr);
    collectMenuItems(popup, items);
    DestroyMenu(popup);
    for (const auto& [id, greyed] : items) {
        EXPECT_FALSE(greyed) << id;
        EXPECT_TRUE(MainWindow::handlesCommand(static_cast<int>(id))) << id;
    }

    HACCEL table = LoadAcceleratorsW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDR_MAINACCEL));
    ASSERT_NE(table, nullptr);
    std::vector<ACCEL> keys(static_cast<size_t>(CopyAcceleratorTableW(table, nullptr, 0)));
    CopyAcceleratorTableW(table, keys.data(), static_cast<int>(keys.size()));
    DestroyAcceleratorTable(table);
    EXPECT_FALSE(keys.empty());
    for (const ACCEL& key : keys) {
        if (key.cmd != IDM_EDITOR_LINE_BREAK) {
            EXPECT_TRUE(MainWindow::handlesCommand(key.cmd)) << key.cmd;
        }
    }
}

// The command that the program's accelerator table makes of a key going down, or 0; the window only
// records it. The menu is taken away meanwhile: a greyed item swallows its key unseen.
int acceleratorCommand(HWND window, WORD key, bool ctrl, bool alt, bool shift = false) {
    static int received;
    received = 0;
    const WNDPROC recorder = [](HWND, UINT message, WPARAM wParam, LPARAM) -> LRESULT {
        if (message == WM_COMMAND) received = LOWORD(wParam);
        return 0;
    };
    const auto original = SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(recorder));
    HMENU menu = GetMenu(window);
    SetMenu(window, nullptr);
    HACCEL table = LoadAcceleratorsW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDR_MAINACCEL));
    {
        HeldKeys held(ctrl, alt, shift);
        MSG msg = keyMessage(window, key, true, ctrl, alt);
        TranslateAcceleratorW(window, table, &msg);
    }
    DestroyAcceleratorTable(table);
    SetMenu(window, menu);
    SetWindowLongPtrW(window, GWLP_WNDPROC, original);
    return received;
}

TEST_F(MainWindowTest, AcceleratorsMatchTheirExactModifiers) {
    struct Case {
        WORD key;
        bool ctrl, alt, shift;
        int command;
    };
    // Ctrl+Alt+R is also Alt with the letter R held: the row and column count must win. Alt+A is
    // the key entry's (sort ascending, as both menus show it); Alt with the character 'A', which
    // comes after it, is left with Alt+Shift+A.
    const Case cases[] = {
        {'R', true, true, false, IDM_DATA_SET_SIZE},     {'R', false, true, false, IDM_REPLACE_NEXT},
        {'S', true, true, false, IDM_FILE_SAVE_AS},      {'P', true, true, false, IDM_VIEW_FREEZE},
        {'O', false, true, false, IDM_FILE_PAGED_OPEN},  {'D', false, true, false, IDM_DATA_SORT_DESCENDING},
        {'R', true, false, false, 0},                    {'A', false, true, false, IDM_DATA_SORT_ASCENDING},
        {'A', false, true, true, IDM_REPLACE_ALL},
    };
    for (const Case& c : cases)
        EXPECT_EQ(acceleratorCommand(window, c.key, c.ctrl, c.alt, c.shift), c.command)
            << char(c.key) << " ctrl " << c.ctrl << " alt " << c.alt << " shift " << c.shift;

    // The system gives every key the command that the command table gives it.
    for (WORD key = 'A'; key <= 'Z'; ++key)
        for (int held = 0; held < 8; ++held) {
            const bool ctrl = held & 1, alt = held & 2, shift = held & 4;
            EXPECT_EQ(acceleratorCommand(window, key, ctrl, alt, shift),
                      acceleratorCommandOf({key, false, ctrl, alt, shift}))
                << char(key) << " ctrl " << ctrl << " alt " << alt << " shift " << shift;
        }
    for (const CommandEntry& command : commandTable()) {
        for (const AcceleratorKey& key : command.accelerators) {
            if (!(key.flags & AcceleratorFlag::VirtualKey)) continue;
            const bool ctrl = key.flags & AcceleratorFlag::Control, alt = key.flags & AcceleratorFlag::Alt;
            const bool shift = key.flags & AcceleratorFlag::Shift;
            EXPECT_EQ(acceleratorCommand(window, key.key, ctrl, alt, shift), command.id)
                << key.key << " ctrl " << ctrl << " alt " << alt << " shift " << shift;
        }
    }
}

// The accelerator resource that the program loads holds exactly the keys of the command table.
TEST_F(MainWindowTest, AcceleratorResourceIsTheCommandTables) {
    HACCEL table = LoadAcceleratorsW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDR_MAINACCEL));
    ASSERT_NE(table, nullptr);
    std::vector<ACCEL> keys(static_cast<size_t>(CopyAcceleratorTableW(table, nullptr, 0)));
    CopyAcceleratorTableW(table, keys.data(), static_cast<int>(keys.size()));
    DestroyAcceleratorTable(table);
    using Key = std::tuple<int, int, int>;  // key, flags, command
    std::multiset<Key> loaded, expected;
    for (const ACCEL& key : keys) loaded.insert({key.key, key.fVirt, key.cmd});
    for (const CommandEntry& command : commandTable())
        for (const AcceleratorKey& key : command.accelerators)
            if (key.key != 0) expected.insert({key.key, key.flags, command.id});
    EXPECT_FALSE(loaded.empty());
    EXPECT_EQ(loaded, expected);
}

// Answers every dialog as soon as it has been set up: records its caption and cancels it.
class DialogCanceller {
public:
    DialogCanceller() { mHook = SetWindowsHookExW(WH_CALLWNDPROCRET, onMessage, nullptr, GetCurrentThreadId()); }
    ~DialogCanceller() { UnhookWindowsHookEx(mHook); }
    DialogCanceller(const DialogCanceller&) = delete;
    DialogCanceller& operator=(const DialogCanceller&) = delete;
    static inline std::vector<std::wstring> captions;

private:
    static LRESULT CALLBACK onMessage(int code, WPARAM wParam, LPARAM lParam) {
        const auto* sent = reinterpret_cast<const CWPRETSTRUCT*>(lParam);
        if (code == HC_ACTION && sent->message == WM_INITDIALOG) {
            wchar_t caption[128] = L"";
            GetWindowTextW(sent->hwnd, caption, 128);
            captions.emplace_back(caption);
            PostMessageW(sent->hwnd, WM_COMMAND, IDCANCEL, 0);
        }
        return CallNextHookEx(nullptr, code, wParam, lParam);
    }
    HHOOK mHook;
};

TEST_F(MainWindowTest, CtrlAltROpensTheRowAndColumnCountDialog) {
    DialogCanceller::captions.clear();
    DialogCanceller canceller;
    HACCEL table = LoadAcceleratorsW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDR_MAINACCEL));
    {
        HeldKeys held(true, true);
        MSG msg = keyMessage(window, 'R', true, true, true);
        EXPECT_TRUE(TranslateAcceleratorW(window, table, &msg));
    }
    DestroyAcceleratorTable(table);
    ASSERT_EQ(DialogCanceller::captions.size(), 1u);
    EXPECT_EQ(DialogCanceller::captions[0], L"设置表格行列数");
    EXPECT_EQ(grid->model().rowCount(), 300);  // cancelled: the table keeps its size
}

TEST_F(MainWindowTest, NewAndOpenAskToSaveAModifiedTable) {
    command(IDM_DATA_ALTERNATE_ROWS);
    prompts.answers.push_back(Prompts::Answer::Cancel);
    SendMessageW(window, WM_KEYDOWN, 'N', 0);  // without Ctrl: nothing
    {
        HeldKeys held(true, false);
        SendMessageW(window, WM_KEYDOWN, 'N', 0);
    }
    pumpMessages();
    EXPECT_EQ(prompts.messages.back(), u"文件已经改变，是否要保存?");
    EXPECT_TRUE(grid->commands().isModified());  // Cancel kept the table
    EXPECT_NE(grid->model().attribute(AttrAltRowColours), 0);
    const size_t asked = prompts.messages.size();
    prompts.answers.push_back(Prompts::Answer::No);
    command(IDM_FILE_OPEN);  // No, then the open dialog is cancelled: the table stays as it was
    EXPECT_EQ(prompts.messages.size(), asked + 1);
    EXPECT_NE(grid->model().attribute(AttrAltRowColours), 0);
    prompts.answers.push_back(Prompts::Answer::No);
    command(IDM_FILE_NEW);
    EXPECT_FALSE(grid->commands().isModified());
    EXPECT_EQ(grid->model().attribute(AttrAltRowColours), 0);
}

TEST_F(MainWindowTest, TheTitleMarksUnsavedChanges) {
    command(IDM_DATA_ALTERNATE_ROWS);
    EXPECT_EQ(title(), u"*New - Tabvane");
    command(IDM_EDIT_UNDO);
    EXPECT_EQ(title(), u"New - Tabvane");  // back to the table as it was
    command(IDM_EDIT_REDO);
    EXPECT_EQ(title(), u"*New - Tabvane");
    saveWindowShot(window, "title-modified");
    prompts.answers.push_back(Prompts::Answer::No);
    command(IDM_FILE_NEW);
    EXPECT_EQ(title(), u"New - Tabvane");
}

TEST_F(MainWindowTest, TitleFollowsTheFile) {
    const std::u16string path = writeTempFile(u"tabvane-title-test.csv", "a,b\n1,2\n");
    ASSERT_TRUE(grid->document().openPath(path));
    EXPECT_EQ(title(), path + u" [" + codePageName(platform::ansiCodePage()) + u", 逗号, LF] - Tabvane");
    EXPECT_EQ(grid->model().getInteger(2, 2), 2);
    DeleteFileW(wide(path));
}

}  // namespace

namespace {


TEST_F(MainWindowTest, ScriptCellsAreDrawnInTheirSyntaxColours) {
    fillSample(grid->model());
    view().refreshLayout();
    grid->paintBuffer();
    HDC dc = view().canvas().dc();
    // Column E starts after four columns of 74; row 3 after two rows of 18.
    const int left = 34 + 4 * 74, top = 20 + 2 * 18;
    bool blue = false, darkRed = false, green = false;
    for (int y = top + 1; y < top + 18; ++y)
        for (int x = left + 2; x < left + 420; ++x) {
            const COLORREF c = GetPixel(dc, x, y);
            blue |= coloursClose(c, RGB(0, 0, 255), 40);        // the keyword "for"
            darkRed |= coloursClose(c, RGB(163, 21, 21), 40);   // the function "sum"
            green |= coloursClose(c, RGB(0, 128, 0), 40);       // the comment
        }
    EXPECT_TRUE(blue);
    EXPECT_TRUE(darkRed);
    EXPECT_TRUE(green);
}

TEST_F(MainWindowTest, Screenshots) {
    fillSample(grid->model());
    view().refreshLayout();
    saveBackBuffer(*grid, "plain");
    grid->selection() = {6, 3, 6, 3, 6, 3};
    command(IDM_VIEW_FREEZE);
    view().scrollBy(200, 90);
    saveBackBuffer(*grid, "frozen");
    command(IDM_VIEW_FREEZE);
    view().setZoom(1.6);
    saveBackBuffer(*grid, "zoomed");
    view().setZoom(1.0);
    grid->selection() = {1, 2, 0, 2, 0, 2};
    saveBackBuffer(*grid, "column-selected");
    grid->selection() = {2, 2, 2, 2, 4, 3};
    command(IDM_DATA_ALTERNATE_ROWS);
    saveBackBuffer(*grid, "alternate-rows");
    EXPECT_TRUE(IsWindow(window));
}

}  // namespace

namespace {

TEST_F(MainWindowTest, NumbersAlignRightAndTextLeft) {
    grid->model().setInteger(2, 1, -5);
    grid->model().setText(3, 1, u"-5");
    grid->paintBuffer();
    HDC dc = view().canvas().dc();
    auto inkSpan = [&](int rowTop) {
        int first = -1, last = -1;
        for (int x = 35; x < 34 + 74; ++x)
            for (int y = rowTop + 2; y < rowTop + 17; ++y)
                if (!coloursClose(GetPixel(dc, x, y), 0xFFFFFF, 40)) {
                    if (first < 0) first = x;
                    last = x;
                    break;
                }
        return std::pair<int, int>{first, last};
    };
    const auto number = inkSpan(20 + 18);
    const auto text = inkSpan(20 + 2 * 18);
    EXPECT_GT(number.first, 34 + 40);  // flush right
    EXPECT_LT(text.first, 34 + 10);    // flush left
}

// Whether anything but the background is drawn in a band of the back buffer.
bool inkIn(HDC dc, int left, int top, int right, int bottom) {
    for (int y = top; y <= bottom; ++y)
        for (int x = left; x <= right; ++x)
            if (!coloursClose(GetPixel(dc, x, y), 0xFFFFFF, 40)) return true;
    return false;
}

TEST_F(MainWindowTest, LongTextsRunOnIntoEmptyCells) {
    // Column B spans x 108…182, C 182…256; rows are 18 high below the 20-pixel letters.
    Table& m = grid->model();
    m.setText(1, 1, u"a long text that runs on");
    m.setText(2, 1, u"a long text that stops");
    m.setText(2, 2, u"x");
    m.setInteger(3, 1, 123456789012345678);
    grid->selection() = {9, 9, 9, 9, 9, 9};
    grid->paintBuffer();
    HDC dc = view().canvas().dc();
    const int row1 = 20 + 2, row2 = 20 + 18 + 2, row3 = 20 + 36 + 2;
    EXPECT_TRUE(inkIn(dc, 112, row1, 180, row1 + 13));       // over the empty B1
    EXPECT_FALSE(inkIn(dc, 125, row2, 180, row2 + 13));      // B2 holds only its own x
    EXPECT_FALSE(inkIn(dc, 110, row3, 180, row3 + 13));      // a number stays in its cell
    // The grid line between A and B gives way to the text in row 1 only.
    const COLORREF gridLine = grid->view().settings().colors[static_cast<size_t>(GridColour::GridLine)];
    EXPECT_FALSE(coloursClose(GetPixel(dc, 108, row1 + 1), gridLine, 2));
    EXPECT_TRUE(coloursClose(GetPixel(dc, 108, row2 + 1), gridLine, 2));
    saveBackBuffer(*grid, "text-spill");

    // Scrolled so that B is the first column: the text from A still shows in B.
    view().scrollBy(80, 0);
    grid->paintBuffer();
    EXPECT_EQ(view().mainPane().leftCol, 2);
    EXPECT_TRUE(inkIn(dc, 36, row1, 95, row1 + 13));
}

TEST_F(MainWindowTest, ACellShowsItsLinesWhenItsRowIsTallEnough) {
    Table& m = grid->model();
    m.setText(5, 1, u"one\ntwo\nthree");
    m.setRowHeight(5, 60);
    view().refreshLayout();
    grid->selection() = {9, 9, 9, 9, 9, 9};
    grid->paintBuffer();
    // Row 5 spans y 92…152: the three lines lie one below the other from its top (the cells are
    // drawn last, so the canvas keeps their font).
    const int lineHeight = view().canvas().lineHeight();
    ASSERT_GT(lineHeight, 0);
    HDC dc = view().canvas().dc();
    EXPECT_TRUE(inkIn(dc, 36, 93, 100, 93 + lineHeight));
    EXPECT_TRUE(inkIn(dc, 36, 93 + 2 * lineHeight + 2, 100, 93 + 3 * lineHeight));
    EXPECT_FALSE(inkIn(dc, 36, 93 + 4 * lineHeight, 100, 150));
    saveBackBuffer(*grid, "cell-lines");
}

TEST_F(MainWindowTest, FilterButtonsOnlyWhereFiltered) {
    grid->model().filterState().columns[cellKey(1, 2)] = {};
    const int x = 34 + 2 * 74 - 9, y = 20 + 18 - 9;  // the button sits in the cell's bottom-right corner
    auto buttonDrawn = [&](int cx) {
        for (int dx = -6; dx <= 6; ++dx)
            if (!coloursClose(pixel(cx + dx, y), 0xFFFFFF, 10)) return true;
        return false;
    };
    EXPECT_TRUE(buttonDrawn(x));
    EXPECT_FALSE(buttonDrawn(x + 74));  // column C has no filter
    GridSettings& settings = view().settings();
    settings.mouseMode = 9;
    settings.hitValue = 1;
    settings.hitIndex = 2;
    bool differs = false;
    for (int dx = -7; dx <= 7 && !differs; ++dx)
        for (int dy = -7; dy <= 7 && !differs; ++dy) {
            settings.mouseMode = 0;
            const COLORREF up = pixel(x + dx, y + dy);
            settings.mouseMode = 9;
            differs = pixel(x + dx, y + dy) != up;
        }
    EXPECT_TRUE(differs);  // the pressed button looks different
}

TEST_F(MainWindowTest, SelectAllTwiceAndExitWithoutPrompt) {
    command(IDM_EDIT_SELECT_ALL);
    EXPECT_EQ(grid->selection(), (Selection{0, 0, 0, 0, 0, 0}));
    command(IDM_EDIT_SELECT_ALL);
    EXPECT_EQ(grid->selection(), (Selection{0, 0, 0, 0, 0, 0}));
    command(IDM_DATA_ALTERNATE_ROWS);
    ASSERT_TRUE(grid->commands().isModified());
    const size_t asked = prompts.messages.size();
    command(IDM_EXIT);
    EXPECT_FALSE(IsWindow(window));
    EXPECT_EQ(prompts.messages.size(), asked);
}

TEST_F(MainWindowTest, FileTypeIsRegisteredOnce) {
    // Whatever an earlier start left in this prefix goes first, so that the first start writes.
    RegDeleteTreeW(HKEY_CLASSES_ROOT, L".tvd");
    RegDeleteTreeW(HKEY_CLASSES_ROOT, L"Tabvane.tvn.1.5");
    registerFileAssociation();
    wchar_t value[64] = L"";
    LONG size = sizeof value;
    ASSERT_EQ(RegQueryValueW(HKEY_CLASSES_ROOT, L".tvd", value, &size), ERROR_SUCCESS);
    EXPECT_STREQ(value, L"Tabvane.tvn.1.5");
    wchar_t command[600] = L"";
    size = sizeof command;
    ASSERT_EQ(RegQueryValueW(HKEY_CLASSES_ROOT, L"Tabvane.tvn.1.5\\Shell\\Open\\Command", command, &size),
              ERROR_SUCCESS);
    EXPECT_NE(std::wstring(command).find(L"\"%1\""), std::wstring::npos);
    EXPECT_EQ(command[0], L'"') << "the program's path is quoted";
    // A second start finds the association in place and writes nothing: a changed description stays.
    RegSetValueW(HKEY_CLASSES_ROOT, L"Tabvane.tvn.1.5", REG_SZ, L"changed", 7 * sizeof(wchar_t));
    registerFileAssociation();
    size = sizeof value;
    RegQueryValueW(HKEY_CLASSES_ROOT, L"Tabvane.tvn.1.5", value, &size);
    EXPECT_STREQ(value, L"changed");
}

}  // namespace

namespace {

// Help that the system cannot show, from the menu and from F1: the user is told where the page is.
TEST_F(MainWindowTest, HelpThatCannotBeShownSaysWhereThePageIs) {
    const std::u16string page = writeTempFile(u"tabvane-help-test.html", "") + u".gone";
    grid->setHelpPage(page);
    command(IDM_HELP_VIEW);
    SendMessageW(window, WM_KEYDOWN, VK_F1, 0);
    pumpMessages();
    EXPECT_EQ(prompts.messages, (std::vector<std::u16string>(2, helpPageFailureText(page))));
    DeleteFileW(wide(page.substr(0, page.size() - 5)));
}

// The program's start as the entry point runs it, with this command line: `whileRunning` runs once
// the start has given the window a table (it has none before) and its input is open, then the
// window closes.
void startAndClose(MainWindow& program, const std::vector<std::u16string>& args,
                   std::function<void()> whileRunning) {
    static MainWindow* sProgram = nullptr;
    static std::function<void()> sStep;
    sProgram = &program;
    sStep = std::move(whileRunning);
    const UINT_PTR timer = SetTimer(nullptr, 0, 20, [](HWND, UINT, UINT_PTR id, DWORD) {
        // Not yet, also while a progress bar's pump runs the timer in the middle of an open.
        if (!sProgram->window() || !sProgram->inputEnabled() || sProgram->model().rowCount() == 0) return;
        KillTimer(nullptr, id);
        sStep();
        DestroyWindow(sProgram->window());
    });
    program.run(GetModuleHandleW(nullptr), SW_SHOWNORMAL, args);
    KillTimer(nullptr, timer);
}

// Typed over the current cell and stored with Enter.
void typeIntoTheGrid(MainWindow& program, char16_t c) {
    BYTE none[256] = {};
    SetKeyboardState(none);
    SendMessageW(program.window(), WM_CHAR, c, 1);
    pumpMessages();
    HWND editor = program.cellEditor().window();
    SendMessageW(editor, WM_KEYDOWN, VK_RETURN, 1);
    SendMessageW(editor, WM_CHAR, 13, 1);
    pumpMessages();
}

// A missing file named on the command line is told; the window gets a new table to type into, and so
// it does for an empty file, which keeps its name.
TEST(StartUp, TheFileOnTheCommandLineLeavesATableToTypeInto) {
    wchar_t folder[MAX_PATH];
    GetTempPathW(MAX_PATH, folder);
    const std::u16string missing = std::u16string(fromWide(folder)) + u"tabvane-no-such-file.csv";
    const std::u16string empty = writeTempFile(u"tabvane-start-empty.csv", "");
    struct Case {
        const std::u16string& path;
        const char16_t* told;  // followed by the path; null: nothing is said
        const char16_t* name;  // what the title names
    };
    const Case cases[] = {{missing, u"文件不存在：", u"New"}, {empty, nullptr, empty.c_str()}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.told ? "missing" : "empty");
        ScriptedPrompts prompts;
        auto program = std::make_unique<MainWindow>();
        program->setPrompts(&prompts);
        std::u16string title, typed;
        startAndClose(*program, {u"Tabvane.exe", c.path}, [&] {
            pumpMessages();
            title = windowText(program->window());
            typeIntoTheGrid(*program, u'x');
            typed = program->model().getText(1, 1);
        });
        const bool told = std::find(prompts.messages.begin(), prompts.messages.end(),
                                    std::u16string(c.told ? c.told : u"") + c.path) != prompts.messages.end();
        EXPECT_EQ(told, c.told != nullptr);
        const std::u16string format = u" [" + codePageName(platform::ansiCodePage()) + u", 逗号, LF]";
        EXPECT_EQ(title, std::u16string(c.name) + (c.told ? u"" : format) + u" - Tabvane");
        EXPECT_EQ(program->model().rowCount(), 300);
        EXPECT_EQ(program->model().colCount(), 26);
        EXPECT_EQ(typed, u"x");
    }
    DeleteFileW(wide(empty));
}

}  // namespace
