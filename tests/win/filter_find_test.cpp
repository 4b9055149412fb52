// The filter pop-up and the find and replace dialogs, driven through the real main window.
#include "../ModelSnapshot.h"
#include "MainWindowFixture.h"
#include "app/FilterPopup.h"
#include "platform/WideText.h"
#include "win32/CheckList.h"
#include "win32/DialogText.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

void setDialogText(HWND dialog, int id, const wchar_t* text) {
    SetDlgItemTextW(dialog, id, text);  // the edit tells the dialog of the change
    pumpMessages();
}

// Sends the dialog the notice that a click would produce, without touching the button itself. That
// is enough for push buttons, but it would not change the tick of a check box; clickControl is for
// those.
void pressButton(HWND dialog, int id) {
    SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
    pumpMessages();
}

// A check box or radio button clicked as the mouse does.
void clickControl(HWND dialog, int id) {
    // BM_CLICK makes the control go through a full click, so it changes its own state, and that of
    // its radio group, before it notifies the dialog.
    SendMessageW(GetDlgItem(dialog, id), BM_CLICK, 0, 0);
    pumpMessages();
}

// The list control keeps a pointer to its CheckList in the window's user data. The cast is
// unchecked, so the ID must name such a control. The pointer is good only while the popup lives
// and has to be fetched again for each new popup.
CheckList* valueList(HWND popup) {
    HWND list = GetDlgItem(popup, IDC_FILTER_VALUE_LIST);
    return list ? reinterpret_cast<CheckList*>(GetWindowLongPtrW(list, GWLP_USERDATA)) : nullptr;
}

// Writes the list as plain strings in its own order, with "-" in front of an unticked item, so
// that one comparison covers texts, order and ticks.
std::vector<std::u16string> listTexts(CheckList& list) {
    std::vector<std::u16string> texts;
    for (const CheckListItem& item : list.model().items) texts.push_back((item.checked ? u"" : u"-") + list.itemText(item));
    return texts;
}

std::u16string tempFile(const char16_t* name) {
    wchar_t folder[MAX_PATH];
    GetTempPathW(MAX_PATH, folder);
    // GetTempPathW ends the folder with a backslash, so the name can follow directly.
    return fromWide(folder) + std::u16string(name);
}

class FilterAndFind : public MainWindowTest {
protected:
    // Column A: a header and fruit names; column B: numbers.
    void fillFruit() {
        Table& m = grid->model();
        const char16_t* names[] = {u"苹果", u"香蕉", u"苹果", u"橙子", u"香蕉", u"苹果"};
        m.setText(1, 1, u"水果");
        m.setText(1, 2, u"数量");
        // The data fills rows 2 to 7. 香蕉 is at i = 1 and i = 4, hence in rows 3 and 6, which are
        // the rows the filter test expects to be hidden.
        for (int32_t i = 0; i < 6; ++i) {
            m.setText(2 + i, 1, names[i]);
            m.setInteger(2 + i, 2, 10 * (i + 1));
        }
        view().refreshLayout();
    }
    void select(int32_t row, int32_t col) { grid->selection() = {row, col, row, col, row, col}; }
    // WM_KEYDOWN does not say whether Shift is down, so the handler has to read it from the
    // keyboard state. The state is cleared before the pump, so Shift counts only while the message
    // itself is being handled.
    void pressKey(WORD key, bool shift) {
        BYTE state[256] = {};
        if (shift) state[VK_SHIFT] = state[VK_LSHIFT] = 0x80;
        SetKeyboardState(state);
        SendMessageW(window, WM_KEYDOWN, key, 1);
        BYTE none[256] = {};
        SetKeyboardState(none);
        pumpMessages();
    }
    std::pair<int32_t, int32_t> current() const { return {grid->selection().firstRow, grid->selection().firstCol}; }
};

TEST_F(FilterAndFind, FilterThroughThePopupHidesRowsAndSurvivesNativeSaveAndOpen) {
    fillFruit();
    select(1, 1);
    command(IDM_DATA_FILTER);
    ASSERT_EQ(filterHeaderRowOf(grid->model().filterState(), 1), 1);

    grid->openFilterPopup(1);
    pumpMessages();
    HWND popup = grid->filterPopupWindow();
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(IsWindowVisible(popup));
    CheckList* list = valueList(popup);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(listTexts(*list), (std::vector<std::u16string>{u"全选", u"(空白)", u"橙子", u"苹果", u"香蕉"}));
    EXPECT_EQ(dialogItemText(popup, IDC_FILTER_CONDITION), u"包含");
    saveWindowShot(popup, "filter-popup");

    // The condition narrows the list, and select all counts what is left; "X" brings every value back.
    setDialogText(popup, IDC_FILTER_TEXT, L"苹");
    EXPECT_EQ(listTexts(*list), (std::vector<std::u16string>{u"全选", u"苹果"}));
    EXPECT_EQ(suffixText(list->model().items[0]), u"  ( 3, 100.00% )");
    saveWindowShot(popup, "filter-popup-condition");
    pressButton(popup, IDC_FILTER_CLEAR);
    EXPECT_EQ(listTexts(*list).size(), 5u);
    EXPECT_EQ(suffixText(list->model().items[0]), u"  ( 4 / 298 )");

    // Rows 8 and on are empty: the empty text is a value too. Untick 香蕉 with a click on its check box, then OK.
    HWND listWindow = list->window();
    SendMessageW(listWindow, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(8, 4 * 16 + 8));
    SendMessageW(listWindow, WM_LBUTTONUP, 0, MAKELPARAM(8, 4 * 16 + 8));
    EXPECT_EQ(listTexts(*list), (std::vector<std::u16string>{u"-全选", u"(空白)", u"橙子", u"苹果", u"-香蕉"}));
    saveWindowShot(popup, "filter-popup-unticked");
    pressButton(popup, IDOK);
    EXPECT_EQ(grid->filterPopupWindow(), nullptr);
    EXPECT_EQ(hiddenRows(grid->model()), (std::vector<int32_t>{3, 6}));
    // On screen the third data line is row 4 now.
    EXPECT_EQ(view().cellAtPoint(40, 20 + 2 * 18 + 9, false).first, 4);
    saveBackBuffer(*grid, "filtered");

    const std::u16string path = tempFile(u"tabvane-filter-test.tvd");
    prompts.files.push_back(path);
    command(IDM_FILE_SAVE_AS);
    command(IDM_FILE_NEW);
    EXPECT_TRUE(hiddenRows(grid->model()).empty());
    prompts.files.push_back(path);
    command(IDM_FILE_OPEN);
    EXPECT_EQ(hiddenRows(grid->model()), (std::vector<int32_t>{3, 6}));
    EXPECT_EQ(filterHeaderRowOf(grid->model().filterState(), 1), 1);
    grid->openFilterPopup(1);
    pumpMessages();
    popup = grid->filterPopupWindow();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(listTexts(*valueList(popup)), (std::vector<std::u16string>{u"-全选", u"(空白)", u"橙子", u"苹果", u"-香蕉"}));
    // Ticking the value again ticks select all again.
    SendMessageW(valueList(popup)->window(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(8, 4 * 16 + 8));
    SendMessageW(valueList(popup)->window(), WM_LBUTTONUP, 0, MAKELPARAM(8, 4 * 16 + 8));
    EXPECT_EQ(listTexts(*valueList(popup)), (std::vector<std::u16string>{u"全选", u"(空白)", u"橙子", u"苹果", u"香蕉"}));
    pressButton(popup, IDCANCEL);
    EXPECT_EQ(grid->filterPopupWindow(), nullptr);

    // Undo gives the rows back; the filter command again removes the buttons.
    command(IDM_DATA_FILTER);
    EXPECT_TRUE(grid->model().filterState().columns.empty());
    EXPECT_TRUE(hiddenRows(grid->model()).empty());
    DeleteFileW(wide(path));
}

TEST_F(FilterAndFind, ThePopupClosesWhenItLosesTheActivation) {
    fillFruit();
    select(1, 1);
    command(IDM_DATA_FILTER);
    grid->openFilterPopup(2);
    pumpMessages();
    HWND popup = grid->filterPopupWindow();
    ASSERT_NE(popup, nullptr);
    UpdateWindow(popup);
    pumpMessages();
    // Activating the main window deactivates the popup, which has to be destroyed and not just
    // hidden, and must not apply a filter on its way out.
    SetActiveWindow(window);
    pumpMessages();
    EXPECT_EQ(grid->filterPopupWindow(), nullptr);
    EXPECT_FALSE(IsWindow(popup));
    EXPECT_TRUE(hiddenRows(grid->model()).empty());
}

TEST_F(FilterAndFind, FindNextPreviousAndCountFollowTheSelection) {
    Table& m = grid->model();
    m.setText(2, 1, u"apple");
    m.setText(5, 3, u"Pineapple");
    m.setText(250, 20, u"crab apple");
    view().refreshLayout();
    select(1, 1);
    command(IDM_FIND);
    HWND find = grid->findDialog(false);
    ASSERT_NE(find, nullptr);
    EXPECT_TRUE(IsWindowVisible(find));
    // The capitals matter: the search ignores case at first, so all three cells match, "Pineapple"
    // in the middle of its text.
    setDialogText(find, IDC_FIND_TEXT, L"APPLE");
    pressButton(find, IDC_FIND_NEXT);
    EXPECT_EQ(current(), (std::pair<int32_t, int32_t>{2, 1}));
    EXPECT_EQ(dialogItemText(find, IDC_FIND_STATUS), u"查找结果：1 处地方被查找到.");
    // F3 goes to the main window and repeats the search with the text that is still in the dialog.
    pressKey(VK_F3, false);
    EXPECT_EQ(current(), (std::pair<int32_t, int32_t>{5, 3}));
    pressKey(VK_F3, false);
    EXPECT_EQ(current(), (std::pair<int32_t, int32_t>{250, 20}));
    // Scrolled into view.
    const VisibleRange shown = view().visibleRange(view().mainPane());
    EXPECT_TRUE(shown.topRow <= 250 && 250 <= shown.bottomRow) << shown.topRow << " " << shown.bottomRow;
    EXPECT_TRUE(shown.leftCol <= 20 && 20 <= shown.rightCol) << shown.leftCol << " " << shown.rightCol;
    pressKey(VK_F3, false);  // wraps around
    EXPECT_EQ(current(), (std::pair<int32_t, int32_t>{2, 1}));
    pressKey(VK_F3, true);  // Shift+F3 goes back, around the top
    EXPECT_EQ(current(), (std::pair<int32_t, int32_t>{250, 20}));

    // The clicks turn case matching on and wrapping off. "APPLE" then matches nothing, while
    // "apple" is found in all three cells.
    clickControl(find, IDC_FIND_MATCH_CASE);
    clickControl(find, IDC_FIND_WRAP);
    pressButton(find, IDC_FIND_COUNT);
    EXPECT_EQ(dialogItemText(find, IDC_FIND_STATUS), u"计数：0 处匹配.");
    setDialogText(find, IDC_FIND_TEXT, L"apple");
    pressButton(find, IDC_FIND_COUNT);
    EXPECT_EQ(dialogItemText(find, IDC_FIND_STATUS), u"计数：3 处匹配.");
    EXPECT_EQ(current(), (std::pair<int32_t, int32_t>{250, 20}));  // counting leaves the selection
    pressButton(find, IDC_FIND_NEXT);  // no wrap: nothing after the last
    EXPECT_EQ(dialogItemText(find, IDC_FIND_STATUS), u"查找结果：全文查找不到文本 'apple'.");
    EXPECT_EQ(current(), (std::pair<int32_t, int32_t>{250, 20}));
    saveWindowShot(find, "find-dialog");

    // The replace dialog takes the find dialog's place with the same options.
    command(IDM_REPLACE);
    HWND replace = grid->findDialog(true);
    ASSERT_NE(replace, nullptr);
    EXPECT_FALSE(IsWindowVisible(find));
    EXPECT_TRUE(IsWindowVisible(replace));
    EXPECT_EQ(dialogItemText(replace, IDC_FIND_TEXT), u"apple");
    EXPECT_EQ(IsDlgButtonChecked(replace, IDC_FIND_MATCH_CASE), BST_CHECKED);
    EXPECT_EQ(IsDlgButtonChecked(replace, IDC_FIND_WRAP), BST_UNCHECKED);
    // Both dialogs are kept and only shown or hidden in turn, so the handle in find is still good
    // here.
    command(IDM_FIND);
    EXPECT_TRUE(IsWindowVisible(find));
    EXPECT_FALSE(IsWindowVisible(replace));
}

TEST_F(FilterAndFind, ReplaceNextReplaceAllAndABadPattern) {
    Table& m = grid->model();
    m.setText(2, 1, u"apple pie");
    m.setText(3, 2, u"grape");
    m.setInteger(4, 1, 121);
    m.setText(6, 3, u"Maple");
    view().refreshLayout();
    select(2, 1);
    command(IDM_REPLACE);
    HWND replace = grid->findDialog(true);
    ASSERT_NE(replace, nullptr);
    clickControl(replace, IDC_FIND_MODE_REGEX);
    EXPECT_EQ(IsDlgButtonChecked(replace, IDC_FIND_MODE_NORMAL), BST_UNCHECKED);
    // In "apple pie" the match is "pple", with $1 = p and $2 = l, giving "a<pl> pie". The p of
    // "pie" follows a space and not a letter, so it stays. The next match is "ape" in "grape" at
    // row 3, column 2.
    setDialogText(replace, IDC_FIND_TEXT, L"([a-z])p(l?)e");
    setDialogText(replace, IDC_REPLACE_TEXT, L"<$1$2>");
    pressButton(replace, IDC_REPLACE_ONE);
    EXPECT_EQ(m.getText(2, 1), u"a<pl> pie");
    EXPECT_EQ(current(), (std::pair<int32_t, int32_t>{3, 2}));  // on to the next match
    EXPECT_EQ(dialogItemText(replace, IDC_FIND_STATUS), u"替换结果：替换了1处文本.");
    saveWindowShot(replace, "replace-dialog");

    // Replace all: one command for every matching cell, its count in the status.
    setDialogText(replace, IDC_FIND_TEXT, L"[A-Z]*p[a-z]*");
    setDialogText(replace, IDC_REPLACE_TEXT, L"#");
    pressButton(replace, IDC_REPLACE_ALL);
    EXPECT_EQ(dialogItemText(replace, IDC_FIND_STATUS), u"全部替换结果：全文替换文本3处.");
    EXPECT_EQ(m.getText(2, 1), u"a<#> #");
    EXPECT_EQ(m.getText(3, 2), u"#");
    EXPECT_EQ(m.getText(6, 3), u"#");
    // The number has no match, so it must stay an integer and not be written back as text.
    EXPECT_EQ(m.getInteger(4, 1), 121);
    command(IDM_EDIT_UNDO);
    EXPECT_EQ(m.getText(2, 1), u"a<pl> pie");
    EXPECT_EQ(m.getText(6, 3), u"Maple");

    // A pattern that does not compile says so and changes nothing.
    const Selection before = grid->selection();
    setDialogText(replace, IDC_FIND_TEXT, L"(ap");
    for (int button : {IDC_REPLACE_ALL, IDC_REPLACE_ONE, IDC_FIND_NEXT}) {
        // Clears the status so that a message left by the button before cannot satisfy the check
        // for this one.
        SetDlgItemTextW(replace, IDC_FIND_STATUS, L"");
        pressButton(replace, button);
        EXPECT_EQ(dialogItemText(replace, IDC_FIND_STATUS), u"正则表达式有误，未作任何更改：'(ap'.") << button;
        EXPECT_EQ(m.getText(2, 1), u"a<pl> pie");
        EXPECT_EQ(grid->selection().firstRow, before.firstRow);
        EXPECT_EQ(grid->selection().firstCol, before.firstCol);
    }
    saveWindowShot(replace, "replace-bad-pattern");
    EXPECT_EQ(grid->commands().undoStack().size(), 1u);  // only the first replacement is left to undo
}

// While the find or replace dialog has the focus, the main window's keys still work there (F3,
// Shift+F3, Ctrl+Z, the accelerators); its fields keep the clipboard keys and typing.
TEST_F(FilterAndFind, TheMainWindowsKeysWorkInTheFindDialogs) {
    Table& m = grid->model();
    m.setText(2, 1, u"apple");
    m.setText(5, 3, u"crab apple");
    view().refreshLayout();
    select(1, 1);
    command(IDM_FIND);
    HWND find = grid->findDialog(false);
    ASSERT_NE(find, nullptr);
    setDialogText(find, IDC_FIND_TEXT, L"apple");
    HWND field = GetDlgItem(find, IDC_FIND_TEXT);
    SetFocus(field);
    const auto press = [&](HWND target, WORD key, bool ctrl, bool alt, bool shift) {
        HeldKeys held(ctrl, alt, shift);
        MSG msg = keyMessage(target, key, true, ctrl, alt);
        const bool usedUp = grid->translateKeys(&msg);
        pumpMessages();
        return usedUp;
    };
    EXPECT_TRUE(press(field, VK_F3, false, false, false));
    EXPECT_EQ(current(), (std::pair<int32_t, int32_t>{2, 1}));
    EXPECT_TRUE(press(field, VK_F3, false, false, false));
    EXPECT_EQ(current(), (std::pair<int32_t, int32_t>{5, 3}));
    EXPECT_TRUE(press(field, VK_F3, false, false, true));  // Shift+F3
    EXPECT_EQ(current(), (std::pair<int32_t, int32_t>{2, 1}));
    EXPECT_EQ(GetFocus(), field) << "the dialog keeps the focus";

    // Ctrl+Z undoes the table's last change; Alt+Shift+A in the replace dialog replaces all.
    command(IDM_DATA_ALTERNATE_ROWS);
    ASSERT_NE(m.attribute(AttrAltRowColours), 0);
    EXPECT_TRUE(press(field, 'Z', true, false, false));
    EXPECT_EQ(m.attribute(AttrAltRowColours), 0);
    command(IDM_REPLACE);
    HWND replace = grid->findDialog(true);
    setDialogText(replace, IDC_REPLACE_TEXT, L"pear");
    HWND replaceField = GetDlgItem(replace, IDC_REPLACE_TEXT);
    SetFocus(replaceField);
    select(1, 1);
    EXPECT_TRUE(press(replaceField, 'A', false, true, true));
    EXPECT_EQ(m.getText(2, 1), u"pear");
    EXPECT_EQ(m.getText(5, 3), u"crab pear");

    // The fields' own keys go on to them: Delete clears the selected text (it is no clear of the
    // cells), letters are typed.
    SendMessageW(replaceField, EM_SETSEL, 0, -1);
    press(replaceField, VK_DELETE, false, false, false);
    press(replaceField, 'P', false, false, false);
    EXPECT_EQ(dialogItemText(replace, IDC_REPLACE_TEXT), u"p");
    EXPECT_EQ(m.getText(2, 1), u"pear");
}

}  // namespace
