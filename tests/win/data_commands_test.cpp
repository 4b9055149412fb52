// The data commands through the real main window: sort with its scheme dialog and undo, delete
// duplicates through its dialog, script runs with the output window, and the progress bar.
#include "MainWindowFixture.h"
#include "app/FilterPopup.h"
#include "app/UnresponsiveRun.h"
#include "win32/CheckList.h"
#include "view/ComparisonMarks.h"
#include "../TestFiles.h"

#include <commctrl.h>

#include <algorithm>
#include <functional>
#include <set>

namespace {

// Answers modal dialogs once they are up and idle (the owner gets WM_ENTERIDLE from the dialog's
// loop): records the caption, lets the test work the controls, then presses the button it names.
class DialogAnswerer {
public:
    using Action = std::function<int(HWND dialog)>;  // returns the command to end the dialog with

    explicit DialogAnswerer(Action action) {
        sAction = std::move(action);
        sCaptions.clear();
        sAnswered.clear();
        mHook = SetWindowsHookExW(WH_CALLWNDPROCRET, onMessage, nullptr, GetCurrentThreadId());
    }
    ~DialogAnswerer() {
        UnhookWindowsHookEx(mHook);
        sAction = nullptr;
    }
    DialogAnswerer(const DialogAnswerer&) = delete;
    DialogAnswerer& operator=(const DialogAnswerer&) = delete;

    const std::vector<std::wstring>& captions() const { return sCaptions; }

private:
    static LRESULT CALLBACK onMessage(int code, WPARAM wParam, LPARAM lParam) {
        const auto* sent = reinterpret_cast<const CWPRETSTRUCT*>(lParam);
        if (code == HC_ACTION && sent->message == WM_ENTERIDLE && sent->wParam == MSGF_DIALOGBOX) {
            HWND dialog = reinterpret_cast<HWND>(sent->lParam);
            if (sAnswered.insert(dialog).second) {
                wchar_t caption[128] = L"";
                GetWindowTextW(dialog, caption, 128);
                sCaptions.emplace_back(caption);
                const int button = sAction ? sAction(dialog) : IDCANCEL;
                PostMessageW(dialog, WM_COMMAND, button, 0);
            }
        }
        return CallNextHookEx(nullptr, code, wParam, lParam);
    }

    static inline Action sAction;
    static inline std::vector<std::wstring> sCaptions;
    static inline std::set<HWND> sAnswered;
    HHOOK mHook;
};

std::vector<std::u16string> columnTexts(Table& model, int32_t col, int32_t rows) {
    std::vector<std::u16string> texts;
    for (int32_t r = 1; r <= rows; ++r) texts.push_back(model.getText(r, col));
    return texts;
}

using Texts = std::vector<std::u16string>;

// The key-column list of the delete-duplicates dialog, a CheckList window: each item's text with "+"
// when its box is ticked and "-" when not. The list shows no count behind the texts.
Texts keyColumnList(HWND dialog) {
    HWND window = GetDlgItem(dialog, IDC_DEDUP_COLUMN_LIST);
    wchar_t className[16] = L"";
    GetClassNameW(window, className, 16);
    EXPECT_STREQ(className, L"CheckList");
    auto* list = reinterpret_cast<CheckList*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (!list) return {};
    EXPECT_FALSE(list->model().settings.showSuffix);
    Texts items;
    for (const CheckListItem& item : list->model().items)
        items.push_back(list->itemText(item) + (item.checked ? u"+" : u"-"));
    return items;
}

// A check box or radio button clicked as the mouse does.
void clickControl(HWND dialog, int id) {
    SendMessageW(GetDlgItem(dialog, id), BM_CLICK, 0, 0);
    pumpMessages();
}

// A click on the check box of a list's item, as the mouse makes it.
void clickCheckBox(HWND list, int index) {
    const int y = index * 16 + 8, x = 3 + 8;
    SendMessageW(list, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
    SendMessageW(list, WM_LBUTTONUP, 0, MAKELPARAM(x, y));
}

TEST_F(MainWindowTest, SortFromTheMenuAsksForOneColumnAndUndoes) {
    Table& m = grid->model();
    const Texts before = {u"10", u"b", u"", u"2", u"A", u"2.5"};
    for (int32_t r = 1; r <= 6; ++r) m.setValueText(r, 1, before[r - 1]);
    m.setText(1, 2, u"x");  // beside the first row: moves with it only when whole rows move
    grid->selection() = {1, 1, 1, 1, 6, 1};
    {
        // The one-column selection asks; "sort the current selection only" keeps column B still.
        DialogAnswerer answer([](HWND dialog) {
            CheckRadioButton(dialog, IDC_SORT_EXPAND, IDC_SORT_SELECTION_ONLY, IDC_SORT_SELECTION_ONLY);
            return IDOK;
        });
        command(IDM_DATA_SORT_ASCENDING);
        ASSERT_EQ(answer.captions(), std::vector<std::wstring>{L"排序方案"});
    }
    EXPECT_EQ(columnTexts(m, 1, 6), (Texts{u"2", u"2.5", u"10", u"A", u"b", u""}));
    EXPECT_EQ(m.getText(1, 2), u"x");
    EXPECT_TRUE(grid->commands().isModified());
    command(IDM_EDIT_UNDO);
    EXPECT_EQ(columnTexts(m, 1, 6), before);
    {
        // Expanding (the dialog's default) takes whole rows along; Cancel sorts nothing.
        DialogAnswerer answer([](HWND) { return IDOK; });
        command(IDM_DATA_SORT_DESCENDING);
    }
    EXPECT_EQ(columnTexts(m, 1, 6), (Texts{u"b", u"A", u"10", u"2.5", u"2", u""}));
    EXPECT_EQ(m.getText(3, 2), u"x");
    command(IDM_EDIT_UNDO);
    {
        DialogAnswerer answer([](HWND) { return IDCANCEL; });
        command(IDM_DATA_SORT_DESCENDING);
    }
    EXPECT_EQ(columnTexts(m, 1, 6), before);
    // A block of two columns sorts at once, without a question.
    grid->selection() = {1, 1, 1, 1, 6, 2};
    {
        DialogAnswerer answer([](HWND) { return IDCANCEL; });
        command(IDM_DATA_SORT_ASCENDING);
        EXPECT_TRUE(answer.captions().empty());
        EXPECT_EQ(m.getText(1, 1), u"2");
    }
}

// What the sort-scheme dialog shows: whether its question about the data beside the column is
// there, and how its header box starts.
struct SortDialogView {
    bool asksExpand = false, header = false;
};

SortDialogView sortDialogView(HWND dialog) {
    SortDialogView view;
    view.asksExpand = IsWindowVisible(GetDlgItem(dialog, IDC_SORT_EXPAND)) &&
                      IsWindowVisible(GetDlgItem(dialog, IDC_SORT_FOUND_DATA));
    view.header = IsDlgButtonChecked(dialog, IDC_SORT_HEADER) == BST_CHECKED;
    EXPECT_TRUE(IsWindowVisible(GetDlgItem(dialog, IDC_SORT_HEADER)));
    EXPECT_TRUE(IsWindowVisible(GetFocus()) && IsWindowEnabled(GetFocus()));  // never on a hidden control
    EXPECT_EQ(windowText(GetDlgItem(dialog, IDC_SORT_HEADER)), u"数据包含标题");
    return view;
}

// A single cell sorts its column: the dialog asks about a header (ticked as the rows suggest, the
// user's answer wins) and about the data beside the column only when there is some.
TEST_F(MainWindowTest, ASingleCellSortsItsColumnAndTheUserSaysWhetherItHasAHeader) {
    Table& m = grid->model();
    struct Case {
        const char* name;
        Texts column, beside;       // column A, and column B ("" for none)
        bool asksExpand, detected;  // the dialog as it opens
        bool tick;                  // the header box as the user leaves it
        Texts sorted;               // column A afterwards (ascending)
    };
    const Case cases[] = {
        {"texts under a text header, one column", {u"水果", u"香蕉", u"苹果", u"橙子"}, {}, false, false, true,
         {u"水果", u"橙子", u"苹果", u"香蕉"}},
        {"the same, the user says nothing", {u"水果", u"香蕉", u"苹果", u"橙子"}, {}, false, false, false,
         {u"橙子", u"水果", u"苹果", u"香蕉"}},
        {"numbers under a header beside a column", {u"数量", u"3", u"1", u"2"}, {u"名", u"c", u"a", u"b"}, true, true,
         true, {u"数量", u"1", u"2", u"3"}},
        {"the user says there is no header", {u"数量", u"3", u"1", u"2"}, {u"名", u"c", u"a", u"b"}, true, true, false,
         {u"1", u"2", u"3", u"数量"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        command(IDM_FILE_NEW);
        for (int32_t r = 1; r <= int32_t(c.column.size()); ++r) {
            m.setValueText(r, 1, c.column[r - 1]);
            if (!c.beside.empty()) m.setValueText(r, 2, c.beside[r - 1]);
        }
        grid->selection() = {3, 1, 3, 1, 3, 1};
        SortDialogView seen;
        {
            DialogAnswerer answer([&](HWND dialog) {
                seen = sortDialogView(dialog);
                saveWindowShot(dialog, c.asksExpand ? "sort-scheme-dialog" : "sort-scheme-dialog-header-only");
                CheckDlgButton(dialog, IDC_SORT_HEADER, c.tick ? BST_CHECKED : BST_UNCHECKED);
                SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDC_SORT_HEADER, BN_CLICKED),
                             reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDC_SORT_HEADER)));
                return IDOK;
            });
            command(IDM_DATA_SORT_ASCENDING);
            ASSERT_EQ(answer.captions(), std::vector<std::wstring>{L"排序方案"});
        }
        EXPECT_EQ(seen.asksExpand, c.asksExpand);
        EXPECT_EQ(seen.header, c.detected);
        EXPECT_EQ(columnTexts(m, 1, int32_t(c.column.size())), c.sorted);
        EXPECT_EQ(grid->selection(), (Selection{3, 1, 3, 1, 3, 1}));  // the selection stays the cell
        if (!c.beside.empty()) {
            // Expanding (the default) took column B along with its rows.
            for (int32_t r = 1; r <= int32_t(c.column.size()); ++r) {
                const size_t from = size_t(std::find(c.column.begin(), c.column.end(), m.getText(r, 1)) - c.column.begin());
                EXPECT_EQ(m.getText(r, 2), c.beside[from]);
            }
        }
        command(IDM_EDIT_UNDO);
        EXPECT_EQ(columnTexts(m, 1, int32_t(c.column.size())), c.column);
    }
}

TEST_F(MainWindowTest, DeleteDuplicatesThroughItsDialog) {
    Table& m = grid->model();
    const Texts values = {u"a", u"b", u"a", u"c", u"b"};
    for (int32_t r = 1; r <= 5; ++r) {
        m.setText(r, 1, values[r - 1]);
        m.setInteger(r, 2, r);
    }
    grid->selection() = {1, 1, 1, 1, 5, 1};
    std::vector<std::u16string> items;
    {
        DialogAnswerer answer([&](HWND dialog) {
            items = keyColumnList(dialog);
            saveWindowShot(dialog, "delete-duplicates-dialog");
            return IDOK;
        });
        command(IDM_DATA_DELETE_DUPLICATES);
        ASSERT_EQ(answer.captions(), std::vector<std::wstring>{L"删除重复方案"});
    }
    // Select all (unticked), then A (in the selection) and B (not).
    EXPECT_EQ(items, (Texts{u"全选-", u"A+", u"B-"}));
    ASSERT_FALSE(prompts.messages.empty());
    EXPECT_EQ(prompts.messages.back(), u"已删除：2个重复项，保留：3个唯一值。");
    EXPECT_EQ(columnTexts(m, 1, 3), (Texts{u"a", u"b", u"c"}));
    EXPECT_EQ(columnTexts(m, 2, 3), (Texts{u"1", u"2", u"4"}));  // whole rows went
    command(IDM_EDIT_UNDO);
    EXPECT_EQ(columnTexts(m, 1, 5), values);

    // Ticking select all ticks B too: no row repeats both columns, nothing is deleted.
    {
        DialogAnswerer answer([&](HWND dialog) {
            clickCheckBox(GetDlgItem(dialog, IDC_DEDUP_COLUMN_LIST), 0);
            items = keyColumnList(dialog);
            return IDOK;
        });
        command(IDM_DATA_DELETE_DUPLICATES);
    }
    EXPECT_EQ(items, (Texts{u"全选+", u"A+", u"B+"}));
    EXPECT_EQ(prompts.messages.back(), u"已删除：0个重复项，保留：5个唯一值。");
    EXPECT_EQ(columnTexts(m, 1, 5), values);
    // Closing the dialog any other way does nothing at all.
    const size_t messages = prompts.messages.size();
    {
        DialogAnswerer answer([](HWND) { return IDCANCEL; });
        command(IDM_DATA_DELETE_DUPLICATES);
    }
    EXPECT_EQ(prompts.messages.size(), messages);
    EXPECT_EQ(columnTexts(m, 1, 5), values);
}

// Delete duplicates with one cell selected opens its dialog with that cell's column ticked; the
// header box names the columns by their headers.
TEST_F(MainWindowTest, DeleteDuplicatesFromASingleCellTicksItsColumn) {
    Table& m = grid->model();
    const Texts names = {u"名称", u"a", u"b", u"a", u"c"};
    for (int32_t r = 1; r <= 5; ++r) {
        m.setText(r, 1, names[r - 1]);
        m.setInteger(r, 2, r);
    }
    m.setText(1, 2, u"编号");
    grid->selection() = {4, 1, 4, 1, 4, 1};
    Texts opened, withHeaders;
    {
        DialogAnswerer answer([&](HWND dialog) {
            opened = keyColumnList(dialog);
            clickControl(dialog, IDC_DEDUP_HEADER);
            withHeaders = keyColumnList(dialog);
            saveWindowShot(dialog, "delete-duplicates-dialog-headers");
            return IDOK;
        });
        command(IDM_DATA_DELETE_DUPLICATES);
        ASSERT_EQ(answer.captions(), std::vector<std::wstring>{L"删除重复方案"});
    }
    EXPECT_EQ(opened, (Texts{u"全选-", u"A+", u"B-"}));
    EXPECT_EQ(withHeaders, (Texts{u"全选-", u"A（名称）+", u"B（编号）-"}));
    // With the header the first row stays; the second a goes with its whole row.
    EXPECT_EQ(prompts.messages.back(), u"已删除：1个重复项，保留：3个唯一值。");
    EXPECT_EQ(columnTexts(m, 1, 4), (Texts{u"名称", u"a", u"b", u"c"}));
    EXPECT_EQ(columnTexts(m, 2, 4), (Texts{u"编号", u"2", u"3", u"5"}));
    EXPECT_EQ(m.rowCount(), 299);  // the empty rows below the data are no duplicates

    // Every column ticked: select all starts ticked.
    grid->selection() = {1, 1, 1, 1, 4, 2};
    {
        DialogAnswerer answer([&](HWND dialog) {
            opened = keyColumnList(dialog);
            return IDCANCEL;
        });
        command(IDM_DATA_DELETE_DUPLICATES);
    }
    EXPECT_EQ(opened, (Texts{u"全选+", u"A+", u"B+"}));
}

// Unhide with the whole table selected, by Ctrl+A or the corner button, shows every hidden row and
// column at once.
TEST_F(MainWindowTest, UnhideOfTheWholeTableShowsEverything) {
    Table& m = grid->model();
    grid->selection() = {3, 0, 3, 0, 5, 0};
    command(IDM_VIEW_HIDE);
    grid->selection() = {0, 2, 0, 2, 0, 4};
    command(IDM_VIEW_HIDE);
    ASSERT_TRUE(m.isRowHidden(4) && m.isColumnHidden(3));
    for (const bool byKeys : {true, false}) {
        SCOPED_TRACE(byKeys ? "Ctrl+A" : "corner button");
        if (byKeys) {
            grid->selection() = {1, 1, 1, 1, 1, 1};
            HeldKeys ctrl(true, false);
            SendMessageW(window, WM_KEYDOWN, 'A', 1);
            pumpMessages();
        } else {
            grid->selection() = {0, 0, 0, 0, 0, 0};
        }
        ASSERT_TRUE(grid->selection().isWholeTable());
        command(IDM_VIEW_UNHIDE);
        for (int32_t r = 1; r < m.rowCount(); ++r) EXPECT_FALSE(m.isRowHidden(r)) << r;
        for (int32_t c = 1; c < m.colCount(); ++c) EXPECT_FALSE(m.isColumnHidden(c)) << c;
        command(IDM_EDIT_UNDO);  // one step hides them all again
        EXPECT_TRUE(m.isRowHidden(3) && m.isRowHidden(5) && m.isColumnHidden(2) && m.isColumnHidden(4));
    }
}

TEST_F(MainWindowTest, RunAllWritesCellsAndShowsErrorsInTheOutputWindow) {
    Table& m = grid->model();
    putScript(m, 1, 1, CellKind::ExprtkScript, u"A2 := 6 * 7");
    putScript(m, 1, 2, CellKind::CScript,
              u"#include <tabvane.h>\n#include <stdio.h>\n"
              u"int main(void) { char t[32]; snprintf(t, sizeof t, \"c=%d\", get_col_count()); set_(2, 2, t); "
              u"return 0; }");
    putScript(m, 3, 1, CellKind::ExprtkScript, u"1 +");
    OutputWindow& output = grid->outputWindow();
    ASSERT_NE(output.window(), nullptr);
    EXPECT_FALSE(IsWindowVisible(output.window()));
    command(IDM_SCRIPT_RUN_ALL);
    EXPECT_EQ(m.getText(2, 1), u"42");
    EXPECT_EQ(m.getText(2, 2), u"c=26");  // the C cell ran: libtcc.dll was loaded from plugin\tcc
    const std::u16string text = output.text();
    EXPECT_EQ(text.rfind(u"========================Run cell A3[3,1] Exprtk script error:========================\n", 0), 0u)
        << std::string(text.begin(), text.end());
    EXPECT_EQ(text.find(u"Tcc script error"), std::u16string::npos);
    EXPECT_TRUE(IsWindowVisible(output.window()));
    // It opens where it does not hide the cells the run wrote (A2:B2; the dialog's own place is the
    // screen's top left, over them).
    const ScreenRect written = grid->view().blockScreenRect({2, 1, 2, 1, 2, 2});
    POINT origin{0, 0};
    ClientToScreen(grid->window(), &origin);
    const RECT cells{origin.x + written.left, origin.y + written.top, origin.x + written.right + 1,
                     origin.y + written.bottom + 1};
    RECT frame{}, hidden{};
    GetWindowRect(output.window(), &frame);
    EXPECT_FALSE(IntersectRect(&hidden, &frame, &cells))
        << "output at " << frame.left << "," << frame.top << ", cells at " << cells.left << "," << cells.top;
    // The window's editor shows the same text.
    EXPECT_EQ(output.display().shown(), text);
    saveWindowShot(output.window(), "output-window");

    // F8 over a block without failing scripts empties the output but leaves the window as it was.
    grid->selection() = {1, 1, 1, 1, 1, 2};
    command(IDM_SCRIPT_RUN_SELECTED);
    EXPECT_FALSE(output.holdsText());
    EXPECT_TRUE(IsWindowVisible(output.window()));
    // Closing only hides the window.
    SendMessageW(output.window(), WM_CLOSE, 0, 0);
    EXPECT_TRUE(IsWindow(output.window()));
    EXPECT_FALSE(IsWindowVisible(output.window()));
}

TEST_F(MainWindowTest, AScriptThatLeavesTheProgressBarOpenDoesNotLockTheWindow) {
    Table& m = grid->model();
    putScript(m, 1, 1, CellKind::ExprtkScript, u"set_progress(30); A2 := 1");
    command(IDM_SCRIPT_RUN_ALL);
    EXPECT_EQ(m.getText(2, 1), u"1");
    EXPECT_FALSE(grid->progressBar().isShown());
    EXPECT_TRUE(grid->inputEnabled());
    // The window takes commands again.
    grid->selection() = {2, 2, 2, 2, 2, 2};
    command(IDM_EDIT_SELECT_ALL);
    EXPECT_TRUE(grid->selection().isWholeTable());
}

// Stops a script run once its bar is up, by a click on the Stop button or by Esc: a thread timer
// fires inside the run's own message loop. Records what the window was like at that moment.
struct RunStopper {
    RunStopper(MainWindow& grid, bool byEscape) {
        sGrid = &grid;
        sByEscape = byEscape;
        sStopped = false;
        sInputWasBlocked = false;
        sButtonWasShown = false;
        mTimer = SetTimer(nullptr, 0, 100, tick);
    }
    ~RunStopper() { KillTimer(nullptr, mTimer); }
    RunStopper(const RunStopper&) = delete;
    RunStopper& operator=(const RunStopper&) = delete;

    static void CALLBACK tick(HWND, UINT, UINT_PTR, DWORD) {
        HWND button = sGrid->progressBar().stopButton();
        if (sStopped || !button) return;
        sStopped = true;
        sInputWasBlocked = !sGrid->inputEnabled();
        sButtonWasShown = IsWindowVisible(button) && windowText(button) == u"停止";
        if (sByEscape) {
            PostMessageW(sGrid->window(), WM_KEYDOWN, VK_ESCAPE, 0);
        } else {
            saveWindowShot(sGrid->window(), "script-stop-button");
            SendMessageW(button, BM_CLICK, 0, 0);
        }
    }
    static inline MainWindow* sGrid = nullptr;
    static inline bool sByEscape = false, sStopped = false, sInputWasBlocked = false, sButtonWasShown = false;
    UINT_PTR mTimer = 0;
};

TEST_F(MainWindowTest, TheStopButtonOrEscEndsARunawayScriptAndItsWritesStayAsOneStep) {
    Table& m = grid->model();
    for (const bool byEscape : {false, true}) {
        SCOPED_TRACE(byEscape ? "Esc" : "Stop button");
        // Ends by itself after minutes, so that a broken stop fails the test instead of hanging it.
        putScript(m, 1, 1, CellKind::ExprtkScript, u"set(2, 1, 5); var i := 0; while (i < 1e10) { i += 1; }");
        const DWORD started = GetTickCount();
        {
            RunStopper stopper(*grid, byEscape);
            command(IDM_SCRIPT_RUN_ALL);
        }
        EXPECT_LT(GetTickCount() - started, 30000u);
        EXPECT_TRUE(RunStopper::sStopped);
        EXPECT_TRUE(RunStopper::sInputWasBlocked);
        EXPECT_TRUE(RunStopper::sButtonWasShown);
        EXPECT_EQ(grid->progressBar().stopButton(), nullptr);
        EXPECT_FALSE(grid->progressBar().isShown());
        EXPECT_TRUE(grid->inputEnabled());
        EXPECT_FALSE(grid->scriptRunning());
        EXPECT_EQ(m.getText(2, 1), u"5");
        EXPECT_FALSE(grid->outputWindow().holdsText());  // a stop is no error
        ASSERT_EQ(grid->commands().undoStack().size(), 1u);
        command(IDM_EDIT_UNDO);
        EXPECT_EQ(m.getText(2, 1), u"");
        grid->commands().clearHistory();
    }
}

// Compiled C that makes no host call cannot be interrupted: a few seconds after the stop the user is
// asked, waits on here, and the script ends at the host call after its loop.
TEST_F(MainWindowTest, ACScriptAStopCannotReachBringsTheQuestionAndEndsAtItsNextHostCall) {
    Table& m = grid->model();
    putScript(m, 1, 1, CellKind::CScript,
              u"#include <tabvane.h>\n#include <time.h>\n"
              u"int main(void) { set(2, 1, 5); time_t end = time(0) + 5; while (time(0) < end) {}\n"
              u"  set(3, 1, 1); return 0; }");
    prompts.answers.push_back(Prompts::Answer::Yes);  // keep waiting
    {
        RunStopper stopper(*grid, false);
        command(IDM_SCRIPT_RUN_ALL);
    }
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messages[0], kUnresponsiveRunQuestion);
    EXPECT_EQ(m.getText(2, 1), u"5");
    EXPECT_EQ(m.getText(3, 1), u"");  // the stop took effect at that call
    EXPECT_TRUE(grid->inputEnabled());
}

TEST_F(MainWindowTest, ProgressBarBlocksInputWhileShown) {
    grid->showProgress(40);
    HWND bar = grid->progressBar().window();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(GetParent(bar), window);
    RECT box{};
    GetWindowRect(bar, &box);
    MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&box), 2);
    EXPECT_EQ(box.left, width / 2 - 250);
    EXPECT_EQ(box.top, height / 2 - 10);
    EXPECT_EQ(box.right - box.left, 500);
    EXPECT_EQ(SendMessageW(bar, PBM_GETPOS, 0, 0), 40);
    EXPECT_FALSE(grid->inputEnabled());
    saveWindowShot(window, "progress-bar");
    // Commands are ignored meanwhile.
    grid->selection() = {2, 2, 2, 2, 2, 2};
    command(IDM_EDIT_SELECT_ALL);
    EXPECT_FALSE(grid->selection().isWholeTable());
    grid->showProgress(100);
    EXPECT_FALSE(IsWindow(bar));
    EXPECT_TRUE(grid->inputEnabled());
    command(IDM_EDIT_SELECT_ALL);
    EXPECT_TRUE(grid->selection().isWholeTable());
}

// Records every position a progress bar of this thread was set to, and whether input was blocked then.
struct ProgressWatcher {
    ProgressWatcher(MainWindow& grid) {
        sGrid = &grid;
        sPositions.clear();
        sBlocked = true;
        mHook = SetWindowsHookExW(WH_CALLWNDPROCRET, onMessage, nullptr, GetCurrentThreadId());
    }
    ~ProgressWatcher() { UnhookWindowsHookEx(mHook); }
    static LRESULT CALLBACK onMessage(int code, WPARAM wParam, LPARAM lParam) {
        const auto* sent = reinterpret_cast<const CWPRETSTRUCT*>(lParam);
        if (code == HC_ACTION && sent->message == PBM_SETPOS) {
            sPositions.push_back(static_cast<int>(sent->wParam));
            sBlocked = sBlocked && !sGrid->inputEnabled();
        }
        return CallNextHookEx(nullptr, code, wParam, lParam);
    }
    static inline MainWindow* sGrid = nullptr;
    static inline std::vector<int> sPositions;
    static inline bool sBlocked = true;
    HHOOK mHook;
};

TEST_F(MainWindowTest, OpeningAFileShowsTheProgressBar) {
    std::string rows;
    for (int r = 0; r < 3000; ++r) rows += std::to_string(r) + ",row " + std::to_string(r) + "\n";
    const std::u16string path = writeTempFile(u"tabvane-progress-test.csv", rows);
    {
        ProgressWatcher watcher(*grid);
        ASSERT_TRUE(grid->document().openPath(path));
        ASSERT_FALSE(ProgressWatcher::sPositions.empty());
        EXPECT_EQ(ProgressWatcher::sPositions.front(), 0);
        EXPECT_EQ(ProgressWatcher::sPositions.back(), 100);
        EXPECT_TRUE(ProgressWatcher::sBlocked);
    }
    EXPECT_FALSE(grid->progressBar().isShown());
    EXPECT_TRUE(grid->inputEnabled());
    EXPECT_EQ(grid->model().getText(3000, 2), u"row 2999");
    _wremove(wide(path));
}

// Stops the table's long work at the progress bar's first move, by a click on the Stop button or by
// Esc, as the user does while the bar is up; records whether the bar had its button then.
std::string fileBytes(const std::u16string& path) {
    std::string bytes;
    if (FILE* f = _wfopen(wide(path), L"rb")) {
        char chunk[4096];
        for (size_t n; (n = std::fread(chunk, 1, sizeof chunk, f)) != 0;) bytes.append(chunk, n);
        std::fclose(f);
    }
    return bytes;
}

struct LongWorkStopper {
    LongWorkStopper(MainWindow& grid, bool byEscape) {
        sGrid = &grid;
        sByEscape = byEscape;
        sStopped = sButtonWasShown = false;
        mHook = SetWindowsHookExW(WH_CALLWNDPROCRET, onMessage, nullptr, GetCurrentThreadId());
    }
    ~LongWorkStopper() { UnhookWindowsHookEx(mHook); }
    LongWorkStopper(const LongWorkStopper&) = delete;
    LongWorkStopper& operator=(const LongWorkStopper&) = delete;

    static LRESULT CALLBACK onMessage(int code, WPARAM wParam, LPARAM lParam) {
        const auto* sent = reinterpret_cast<const CWPRETSTRUCT*>(lParam);
        HWND button = sGrid->progressBar().stopButton();
        if (code == HC_ACTION && sent->message == PBM_SETPOS && !sStopped && button) {
            sStopped = true;
            sButtonWasShown = IsWindowVisible(button) && windowText(button) == u"停止";
            // Posted: the bar's own message pump takes them, as it takes the user's.
            if (sByEscape)
                PostMessageW(sGrid->window(), WM_KEYDOWN, VK_ESCAPE, 0);
            else
                PostMessageW(button, BM_CLICK, 0, 0);
        }
        return CallNextHookEx(nullptr, code, wParam, lParam);
    }
    static inline MainWindow* sGrid = nullptr;
    static inline bool sByEscape = false, sStopped = false, sButtonWasShown = false;
    HHOOK mHook;
};

TEST_F(MainWindowTest, AStoppedOpenSortValueCountOrSaveLeavesTableAndFilesAsTheyWere) {
    Table& m = grid->model();
    // Rows enough for many progress reports: the stop comes long before the end.
    constexpr int32_t kRows = 50000;
    std::string rows;
    for (int32_t r = 0; r < kRows; ++r) rows += std::to_string(kRows - r) + ",t" + std::to_string(r % 977) + "\n";
    const std::u16string big = writeTempFile(u"tabvane-stop-big.csv", rows);
    const std::u16string small = writeTempFile(u"tabvane-stop-small.csv", "b,2\na,1\n");
    const std::u16string target = writeTempFile(u"tabvane-stop-target.csv", "as it was\n");
    auto expectStopped = [&] {
        EXPECT_TRUE(LongWorkStopper::sStopped);
        EXPECT_TRUE(LongWorkStopper::sButtonWasShown);
        EXPECT_FALSE(grid->progressBar().isShown());
        EXPECT_EQ(grid->progressBar().stopButton(), nullptr);
        EXPECT_TRUE(grid->inputEnabled());
        EXPECT_TRUE(prompts.messages.empty());  // a stop is no failure to tell
    };
    for (const bool byEscape : {false, true}) {
        SCOPED_TRACE(byEscape ? "Esc" : "Stop button");
        // Open: the table shown before stays, with its path.
        ASSERT_TRUE(grid->document().openPath(small));
        {
            LongWorkStopper stopper(*grid, byEscape);
            EXPECT_FALSE(grid->document().openPath(big));
        }
        expectStopped();
        EXPECT_EQ(m.rowCount(), 3);
        EXPECT_EQ(m.getText(1, 1), u"b");
        EXPECT_EQ(grid->document().currentPath(), small);

        // Sort: nothing moves and there is no step to undo.
        ASSERT_TRUE(grid->document().openPath(big));
        grid->selection() = {1, 1, 1, 1, kRows, 2};
        {
            LongWorkStopper stopper(*grid, byEscape);
            command(IDM_DATA_SORT_ASCENDING);
        }
        expectStopped();
        EXPECT_EQ(m.getText(1, 1), std::u16string(u"50000"));
        EXPECT_EQ(m.getText(kRows, 1), u"1");
        EXPECT_TRUE(grid->commands().undoStack().empty());
        EXPECT_FALSE(grid->commands().isModified());

        // The filter pop-up: a stopped count of the column's values opens nothing.
        grid->selection() = {1, 1, 1, 1, 1, 1};
        command(IDM_DATA_FILTER);
        ASSERT_TRUE(filterHeaderRowOf(m.filterState(), 1).has_value());
        {
            LongWorkStopper stopper(*grid, byEscape);
            grid->openFilterPopup(1);
        }
        expectStopped();
        EXPECT_EQ(grid->filterPopupWindow(), nullptr);
        command(IDM_DATA_FILTER);
        grid->commands().clearHistory();

        // Save: the target keeps its bytes, and the edited table stays modified.
        grid->selection() = {1, 1, 1, 1, 1, 1};
        command(IDM_EDIT_CLEAR);
        ASSERT_TRUE(grid->commands().isModified());
        {
            LongWorkStopper stopper(*grid, byEscape);
            EXPECT_EQ(grid->document().saveToPath(target), 0);
        }
        expectStopped();
        EXPECT_EQ(fileBytes(target), "as it was\n");
        EXPECT_TRUE(grid->commands().isModified());
        grid->commands().clearHistory();
    }
    for (const std::u16string& path : {big, small, target}) _wremove(wide(path));
}

// A drop-down list's entries, and the entry chosen.
Texts comboTexts(HWND dialog, int id) {
    HWND list = GetDlgItem(dialog, id);
    Texts texts;
    const auto count = SendMessageW(list, CB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
        wchar_t text[128] = L"";
        SendMessageW(list, CB_GETLBTEXT, WPARAM(i), reinterpret_cast<LPARAM>(text));
        texts.emplace_back(reinterpret_cast<const char16_t*>(text));
    }
    return texts;
}

TEST_F(MainWindowTest, SortByKeysThroughItsDialogIsOneUndoableStep) {
    Table& m = grid->model();
    // Column A has texts under its header: the rows alone do not say it is one.
    const std::vector<Texts> rows = {{u"k", u"n", u"id"}, {u"b", u"2", u"1"}, {u"a", u"9", u"2"},
                                     {u"b", u"1", u"3"}, {u"a", u"3", u"4"}};
    for (int32_t r = 1; r <= 5; ++r)
        for (int32_t c = 1; c <= 3; ++c) m.setValueText(r, c, rows[size_t(r - 1)][size_t(c - 1)]);
    grid->selection() = {2, 1, 2, 1, 2, 1};  // a single cell stands for its column
    {
        DialogAnswerer answer([](HWND dialog) {
            EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog, IDC_SORT_KEYS_EXPAND)));
            EXPECT_EQ(IsDlgButtonChecked(dialog, IDC_SORT_KEYS_EXPAND), BST_CHECKED);
            EXPECT_EQ(IsDlgButtonChecked(dialog, IDC_SORT_KEYS_HEADER), BST_UNCHECKED);
            EXPECT_EQ(comboTexts(dialog, IDC_SORT_KEYS_COLUMN1), (Texts{u"A", u"B", u"C"}));
            // Ticking the header box names the columns by their headers.
            clickControl(dialog, IDC_SORT_KEYS_HEADER);
            EXPECT_EQ(comboTexts(dialog, IDC_SORT_KEYS_COLUMN2),
                      (Texts{u"（无）", u"A（k）", u"B（n）", u"C（id）"} ));
            EXPECT_EQ(SendDlgItemMessageW(dialog, IDC_SORT_KEYS_COLUMN2, CB_GETCURSEL, 0, 0), 0);
            // Then A ascending, B descending.
            SendDlgItemMessageW(dialog, IDC_SORT_KEYS_COLUMN2, CB_SETCURSEL, 2, 0);
            clickControl(dialog, IDC_SORT_KEYS_DESCENDING2);
            saveWindowShot(dialog, "sort-keys-dialog");
            return IDOK;
        });
        command(IDM_DATA_SORT_BY_KEYS);
        ASSERT_EQ(answer.captions(), std::vector<std::wstring>{L"排序"});
    }
    EXPECT_EQ(columnTexts(m, 3, 5), (Texts{u"id", u"2", u"4", u"1", u"3"}));
    command(IDM_EDIT_UNDO);
    EXPECT_EQ(columnTexts(m, 3, 5), (Texts{u"id", u"1", u"2", u"3", u"4"}));
    {
        // Cancel sorts nothing.
        DialogAnswerer answer([](HWND) { return IDCANCEL; });
        command(IDM_DATA_SORT_BY_KEYS);
    }
    EXPECT_EQ(columnTexts(m, 3, 5), (Texts{u"id", u"1", u"2", u"3", u"4"}));
    EXPECT_FALSE(grid->commands().isModified());
}

TEST_F(MainWindowTest, SavingVisibleRowsOrTheSelectionWritesACopyAndKeepsTheTable) {
    const std::u16string source = writeTempFile(u"tabvane-part-source.csv", "name,qty\npear,3\napple,10\nfig,3\n");
    const std::u16string target = writeTempFile(u"tabvane-part-target.csv", "");
    prompts.files.push_back(source);
    command(IDM_FILE_OPEN);
    Table& m = grid->model();
    ASSERT_EQ(m.getText(3, 1), u"apple");
    m.setRowHidden(3, true);
    const std::u16string titleBefore = title();
    prompts.files.push_back(target);
    command(IDM_FILE_SAVE_VISIBLE_ROWS);
    EXPECT_EQ(fileBytes(target), "name,qty\npear,3\nfig,3\n");
    grid->selection() = {2, 1, 2, 1, 3, 1};
    prompts.files.push_back(target);
    command(IDM_FILE_SAVE_SELECTION);
    EXPECT_EQ(fileBytes(target), "pear\napple\n");
    // The table is what it was, under its own name.
    EXPECT_EQ(grid->document().currentPath(), source);
    EXPECT_EQ(title(), titleBefore);
    EXPECT_TRUE(m.isRowHidden(3));
    EXPECT_EQ(m.rowCount(), 5);
    EXPECT_TRUE(prompts.messages.empty());
    // The open file itself is not written over with a part of it.
    prompts.files.push_back(source);
    command(IDM_FILE_SAVE_VISIBLE_ROWS);
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messages[0].rfind(u"不能用部分数据覆盖当前打开的文件：", 0), 0u);
    EXPECT_EQ(fileBytes(source), "name,qty\npear,3\napple,10\nfig,3\n");
    for (const std::u16string& path : {source, target}) _wremove(wide(path));
}

TEST_F(MainWindowTest, DataAndScriptCommandsAreOffered) {
    HMENU menu = GetMenu(window);
    for (UINT id : {IDM_DATA_SORT_ASCENDING, IDM_DATA_SORT_DESCENDING, IDM_DATA_SORT_BY_KEYS, IDM_DATA_DELETE_DUPLICATES,
                    IDM_FILE_SAVE_VISIBLE_ROWS, IDM_FILE_SAVE_SELECTION,
                    IDM_SCRIPT_RUN_ALL, IDM_SCRIPT_RUN_SELECTED, IDM_HELP_VIEW})
        EXPECT_FALSE(GetMenuState(menu, id, MF_BYCOMMAND) & MF_GRAYED) << id;
    // The help page is installed next to the program.
    wchar_t program[MAX_PATH] = L"";
    GetModuleFileNameW(nullptr, program, MAX_PATH);
    std::wstring page(program);
    page = page.substr(0, page.rfind(L'\\') + 1) + L"TabvaneHelp.html";
    EXPECT_NE(GetFileAttributesW(page.c_str()), INVALID_FILE_ATTRIBUTES);
}

// Pixels of one colour in what a window's client area shows on the screen.
size_t pixelsOfColour(HWND window, COLORREF colour) {
    RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    pumpMessages();
    RECT client{};
    GetClientRect(window, &client);
    const int w = client.right, h = client.bottom;
    HDC source = GetDC(window);
    HDC memory = CreateCompatibleDC(source);
    HBITMAP bitmap = CreateCompatibleBitmap(source, w, h);
    HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, w, h, source, 0, 0, SRCCOPY);
    SelectObject(memory, old);
    BITMAPINFOHEADER header{sizeof header, w, -h, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    std::vector<uint32_t> pixels(static_cast<size_t>(w) * h);
    GetDIBits(memory, bitmap, 0, h, pixels.data(), reinterpret_cast<BITMAPINFO*>(&header), DIB_RGB_COLORS);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(window, source);
    const uint32_t wanted = (GetRValue(colour) << 16) | (GetGValue(colour) << 8) | GetBValue(colour);
    return size_t(std::count_if(pixels.begin(), pixels.end(), [&](uint32_t p) { return (p & 0xFFFFFF) == wanted; }));
}

// The column profile opens from the menu over the current column and draws its chart: a histogram
// for a column of numbers, a bar chart for one of texts.
TEST_F(MainWindowTest, ColumnProfileOpensOverTheCurrentColumnAndDrawsItsChart) {
    constexpr COLORREF kBarColour = RGB(79, 129, 189);
    Table& m = grid->model();
    for (int32_t r = 1; r <= 40; ++r) m.setInteger(r, 2, r % 7);
    m.setText(3, 3, u"pear");
    grid->selection() = {5, 2, 5, 2, 5, 2};
    size_t histogramPixels = 0;
    {
        DialogAnswerer answer([&](HWND dialog) {
            histogramPixels = pixelsOfColour(dialog, kBarColour);
            saveWindowShot(dialog, "column-profile-histogram");
            return IDOK;
        });
        command(IDM_DATA_COLUMN_PROFILE);
        ASSERT_EQ(answer.captions(), std::vector<std::wstring>{L"列概况"});
    }
    EXPECT_GT(histogramPixels, 0u);

    for (int32_t r = 1; r <= 6; ++r) m.setText(r, 3, r % 2 ? u"apple" : u"苹果");
    grid->selection() = {2, 3, 2, 3, 2, 3};
    size_t barPixels = 0;
    {
        DialogAnswerer answer([&](HWND dialog) {
            barPixels = pixelsOfColour(dialog, kBarColour);
            saveWindowShot(dialog, "column-profile-texts");
            return IDCANCEL;
        });
        command(IDM_DATA_COLUMN_PROFILE);
        ASSERT_EQ(answer.captions(), std::vector<std::wstring>{L"列概况"});
    }
    EXPECT_GT(barPixels, 0u);
}

TEST_F(MainWindowTest, CompareMarksTheGridWalksItWithF7AndAnEditClearsIt) {
    const std::u16string mine = writeTempFile(u"tabvane-compare-a.csv", "id,v\n1,x\n2,y\n3,z\n");
    const std::u16string other = writeTempFile(u"tabvane-compare-b.csv", "id,v\n1,x\n2,Y\n4,w\n");
    ASSERT_TRUE(grid->document().openPath(mine));
    prompts.files.push_back(other);
    Texts items;
    {
        DialogAnswerer answer([&](HWND dialog) {
            HWND list = GetDlgItem(dialog, IDC_COMPARE_COLUMN_LIST);
            auto* checkList = reinterpret_cast<CheckList*>(GetWindowLongPtrW(list, GWLP_USERDATA));
            if (checkList)
                for (const CheckListItem& item : checkList->model().items)
                    items.push_back(checkList->itemText(item) + (item.checked ? u"+" : u"-"));
            clickCheckBox(list, 1);  // column A is the key
            saveWindowShot(dialog, "compare-dialog");
            return IDOK;
        });
        command(IDM_DATA_COMPARE);
        ASSERT_EQ(answer.captions(), std::vector<std::wstring>{L"比较方案"});
    }
    EXPECT_EQ(items.size(), 3u);  // select all, A, B: none ticked
    for (const std::u16string& item : items) EXPECT_EQ(item.back(), u'-');
    ASSERT_FALSE(prompts.messages.empty());
    EXPECT_EQ(prompts.messages.back(), u"改动的行：1，增加的行：1，删除的行：1，改动的单元格：1。");
    const Pane& pane = view().mainPane();
    auto insideCell = [&](int32_t row, int32_t col) {
        const ScreenRect r = view().toScreen(pane, view().cellRect(row, col));
        return POINT{r.right - 3, r.top + 3};
    };
    const POINT changed = insideCell(3, 2), onlyHere = insideCell(4, 2), same = insideCell(2, 2);
    EXPECT_TRUE(colourNear(pixel(changed.x, changed.y), kChangedCellColour, 0));
    EXPECT_TRUE(colourNear(pixel(onlyHere.x, onlyHere.y), kOnlyHereRowColour, 0));
    EXPECT_FALSE(colourNear(pixel(same.x, same.y), kChangedCellColour, 0));
    // F7 from A1: the row below which B's own row comes (3), then the changed cell... in reading order.
    grid->selection() = {1, 1, 1, 1, 1, 1};
    command(IDM_DATA_NEXT_DIFFERENCE);
    EXPECT_EQ(std::make_pair(grid->selection().currentRow, grid->selection().currentCol), std::make_pair(3, 1));
    command(IDM_DATA_NEXT_DIFFERENCE);
    EXPECT_EQ(std::make_pair(grid->selection().currentRow, grid->selection().currentCol), std::make_pair(3, 2));
    command(IDM_DATA_PREVIOUS_DIFFERENCE);
    EXPECT_EQ(std::make_pair(grid->selection().currentRow, grid->selection().currentCol), std::make_pair(3, 1));
    EXPECT_EQ(TempDir::read(other), "id,v\n1,x\n2,Y\n4,w\n");  // read only
    EXPECT_FALSE(grid->commands().isModified());
    // An edit: the rows may no longer line up, the marks go.
    grid->selection() = {2, 1, 2, 1, 2, 1};
    command(IDM_EDIT_CLEAR);
    EXPECT_FALSE(colourNear(pixel(changed.x, changed.y), kChangedCellColour, 0));
    const size_t messages = prompts.messages.size();
    command(IDM_EDIT_UNDO);
    command(IDM_DATA_NEXT_DIFFERENCE);
    EXPECT_EQ(grid->selection().currentRow, 2);  // nothing left to go to
    EXPECT_EQ(prompts.messages.size(), messages);
}

TEST_F(MainWindowTest, CompareCanBeClearedAndACancelledChoiceComparesNothing) {
    const std::u16string mine = writeTempFile(u"tabvane-compare-c.csv", "a\nb\n");
    ASSERT_TRUE(grid->document().openPath(mine));
    command(IDM_DATA_COMPARE);  // the file dialog cancelled
    EXPECT_TRUE(prompts.messages.empty());
    prompts.files.push_back(mine);  // its own saved version
    {
        DialogAnswerer answer([](HWND) { return IDOK; });
        command(IDM_DATA_COMPARE);
    }
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messages.back(), u"两个表格相同。");
    grid->model().setText(1, 1, u"changed on screen only");
    prompts.files.push_back(mine);
    {
        DialogAnswerer answer([](HWND) { return IDOK; });
        command(IDM_DATA_COMPARE);
    }
    EXPECT_EQ(prompts.messages.back(), u"改动的行：1，增加的行：0，删除的行：0，改动的单元格：1。");
    grid->selection() = {5, 5, 5, 5, 5, 5};  // away from the cell, whose colour the selection tints
    const Pane& pane = view().mainPane();
    const ScreenRect r = view().toScreen(pane, view().cellRect(1, 1));
    EXPECT_TRUE(colourNear(pixel(r.right - 3, r.bottom - 3), kChangedCellColour, 0));
    command(IDM_DATA_CLEAR_COMPARISON);
    EXPECT_FALSE(colourNear(pixel(r.right - 3, r.bottom - 3), kChangedCellColour, 0));
}

}  // namespace
