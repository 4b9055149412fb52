// How soon the progress bar shows for the long commands on a table of 5,000,000 rows: the time from
// the command to the bar's first appearance (a window of the progress-bar class made), beside the
// command's whole time. A command that ends before the bar is due needs none. Dialogs the commands
// open are answered with their default button; the save goes to a temporary file. Run under Wine
// by `make bench`.
#include "win32/MainWindow.h"
#include "app/Document.h"
#include "commands/CellEdit.h"
#include "commands/CommandHistory.h"
#include "commands/SetTableSize.h"
#include "model/Table.h"
#include "platform/WideText.h"
#include "resource.h"
#include "win32/Canvas.h"

#include <commctrl.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;
// The limit for both verdicts in report: a bar must first show within it, or a command that shows
// none must be finished within it.
constexpr double kTargetMs = 500;

double millisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Empties the thread's message queue without waiting for more. Windows makes WM_PAINT only when
// the queue is otherwise empty, so repaints asked for by InvalidateRect happen in here.
void pumpMessages() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

// The command at work: when it started and when its bar first showed.
Clock::time_point gStarted;
// Milliseconds from gStarted to the first bar of the current command. A negative value means none
// has shown yet, so report has to reset it before each command.
double gFirstShow = -1;
HWND gMainWindow = nullptr;

// Compares without regard to case, as window class names do. The buffer starts zeroed, so a failed
// GetClassNameW leaves an empty name that matches no class asked for here.
bool hasClass(HWND window, const wchar_t* name) {
    wchar_t found[64] = {};
    GetClassNameW(window, found, 63);
    return lstrcmpiW(found, name) == 0;
}

// Notes the bar's first appearance, and answers every dialog and message box of the commands with
// its default button (a posted one, so the dialog runs its loop first).
LRESULT CALLBACK watchWindows(int code, WPARAM wParam, LPARAM lParam) {
    // This code arrives while the window is still being made, so the figure is the moment of
    // creation, not of the bar's first painting.
    if (code == HCBT_CREATEWND) {
        auto* create = reinterpret_cast<CBT_CREATEWNDW*>(lParam);
        const wchar_t* name = create->lpcs->lpszClass;
        // A class may be given as an atom packed into the pointer's low word. Such a value is no
        // address, and comparing it as a string would read invalid memory.
        const bool isBar = !IS_INTRESOURCE(name) && lstrcmpiW(name, PROGRESS_CLASSW) == 0;
        // Only the first bar of a command counts; later ones find the value no longer negative and
        // leave it.
        if (isBar && gFirstShow < 0) gFirstShow = millisecondsSince(gStarted);
    } else if (code == HCBT_ACTIVATE) {
        HWND window = reinterpret_cast<HWND>(wParam);
        // #32770 is the system's class for dialogs and message boxes alike. PostMessageW returns
        // at once and the dialog's own loop picks the answer up later; sending it here would run
        // the command while the dialog is still being activated.
        if (window != gMainWindow && hasClass(window, L"#32770")) PostMessageW(window, WM_COMMAND, IDOK, 0);
    }
    // The result matters: a nonzero value from a CBT hook would stop the window from being created
    // or activated.
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

std::u16string numbered(const char16_t* prefix, int64_t n) {
    const std::string digits = std::to_string(n);
    return prefix + std::u16string(digits.begin(), digits.end());
}

// Runs one command on this thread and prints its line. The pump after the command lets the
// repaints and posted messages it caused count towards the whole time.
void report(const char* name, const std::function<void()>& command) {
    gFirstShow = -1;
    gStarted = Clock::now();
    command();
    pumpMessages();
    const double total = millisecondsSince(gStarted);
    // With a bar, only its delay is judged: a bar at 300 ms passes even if the command takes 9000
    // ms. Without one, the whole time is judged, so a silent command of 600 ms misses.
    const bool pass = gFirstShow >= 0 ? gFirstShow < kTargetMs : total < kTargetMs;
    if (gFirstShow >= 0)
        std::printf("%-34s bar after %8.1f ms (whole %8.1f ms; target < %.0f): %s\n", name, gFirstShow, total,
                    kTargetMs, pass ? "PASS" : "MISS");
    else
        std::printf("%-34s no bar            (whole %8.1f ms; target: done < %.0f): %s\n", name, total, kTargetMs,
                    pass ? "PASS" : "MISS");
    // Flushed line by line, so the results so far are visible during a long run and survive if a
    // later command ends the process.
    std::fflush(stdout);
}

}  // namespace

// The commands share one table, one history and one clipboard, so their order matters: each undo
// takes back the command reported just before it, and moving or removing a step changes what the
// later ones work on.
int main() {
    Canvas::startGdiplus();
    MainWindow grid;
    HWND window = grid.createMainWindow(GetModuleHandleW(nullptr));
    gMainWindow = window;
    SetWindowPos(window, nullptr, 0, 0, 1280, 800, SWP_NOZORDER);
    ShowWindow(window, SW_SHOWNORMAL);
    pumpMessages();

    const int32_t rows = int32_t(5'000'000);
    Table& m = grid.model();
    // The cells filled are rows 1 to 5,000,000 and columns 1 to 3. Index 0 counts towards the size
    // but is not filled, hence one more of each.
    m.resize(rows + 1, 4);
    m.setText(1, 1, u"name");
    m.setText(1, 2, u"amount");
    m.setText(1, 3, u"code");
    for (int32_t r = 2; r <= rows; ++r) {
        // The product reaches about 39.6 thousand million, past 32 bits, so it is computed in 64.
        // The remainders scatter the names out of order and repeat each about 50 times; row 2 gets
        // name-15838.
        m.setText(r, 1, numbered(u"name-", int64_t(r) * 7919 % 100'003));
        // Gives 1,000,003 distinct amounts over 4,999,999 rows, so each occurs four or five times
        // and the filter, profile and duplicate commands have both many values and many repeats.
        m.setInteger(r, 2, int64_t(r) * 31 % 1'000'003);
        m.setText(r, 3, numbered(u"c", r % 1000));
    }
    grid.view().refreshLayout();
    // Installed for this thread only, after the window and the table are ready, so neither of
    // those is watched. With the procedure in this process and the thread its own, no module
    // handle is needed.
    HHOOK hook = SetWindowsHookExW(WH_CBT, watchWindows, nullptr, GetCurrentThreadId());

    auto select = [&](Selection s) { grid.selection() = s; };
    // Only builds the call; report runs it later, inside the timed span. The id is captured by
    // value because the parameter is gone by then.
    auto command = [&](int id) { return [&grid, id] { grid.onCommand(id); }; };
    // The six numbers read as three row and column pairs. A zero for an end row or column takes in
    // the whole column or row, as in columnB and row5 below.
    const Selection oneCell{2, 2, 2, 2, 2, 2};
    const Selection columnB{1, 2, 0, 2, 0, 2};
    const Selection row5{5, 1, 5, 0, 5, 0};

    select(columnB);
    report("sort ascending (column B)", command(IDM_DATA_SORT_ASCENDING));
    report("undo the sort", command(IDM_EDIT_UNDO));
    select(oneCell);
    report("filter on", command(IDM_DATA_FILTER));
    report("filter pop-up (count the values)", [&] { grid.openFilterPopup(2); });
    // Closed between two reports, so closing is not timed. The same command id turns the filter on
    // before and off after.
    grid.closeFilterPopup();
    report("filter off", command(IDM_DATA_FILTER));
    select(columnB);
    report("column profile", command(IDM_DATA_COLUMN_PROFILE));
    report("delete duplicates (column B)", command(IDM_DATA_DELETE_DUPLICATES));
    report("undo delete duplicates", command(IDM_EDIT_UNDO));
    select(row5);
    report("insert a row", command(IDM_EDIT_INSERT));
    report("delete a row", command(IDM_EDIT_DELETE));
    select(columnB);
    report("insert a column", command(IDM_EDIT_INSERT));
    report("delete a column", command(IDM_EDIT_DELETE));
    report("clear a column", command(IDM_EDIT_CLEAR));
    report("undo the clear", command(IDM_EDIT_UNDO));
    report("copy a column", command(IDM_EDIT_COPY));
    // The paste takes what the copy just above put on the clipboard, so nothing that copies or
    // cuts may come between them.
    select({2, 3, 0, 3, 0, 3});
    report("paste over a column", command(IDM_EDIT_PASTE));
    report("undo the paste", command(IDM_EDIT_UNDO));
    // A value typed over a whole column with Ctrl held: a series down the column.
    report("fill a column as a series", [&] {
        auto fill = std::make_unique<CellEdit>(m, Selection{1, 3, 0, 3, 0, 3});
        // The second argument stands for Ctrl held, which makes the text a series instead of one
        // repeated value.
        fill->enterText(u"item 1", true);
        grid.commands().execute(std::move(fill));
        // The edit goes straight to the history and not through onCommand, so the repaint is
        // requested here; the pump in report then paints it within the measured time.
        InvalidateRect(window, nullptr, FALSE);
    });
    report("undo the fill", command(IDM_EDIT_UNDO));
    select(oneCell);
    grid.onCommand(IDM_FIND);
    HWND find = grid.findDialog(false);
    if (find) {
        SetDlgItemTextW(find, IDC_FIND_TEXT, L"no such text");
        // SendMessageW returns only when the dialog has handled the click, so the whole search
        // falls within the timing.
        report("find next, no match", [&] { SendMessageW(find, WM_COMMAND, MAKEWPARAM(IDC_FIND_NEXT, BN_CLICKED), 0); });
        report("count, no match", [&] { SendMessageW(find, WM_COMMAND, MAKEWPARAM(IDC_FIND_COUNT, BN_CLICKED), 0); });
        ShowWindow(find, SW_HIDE);
    }
    grid.onCommand(IDM_REPLACE);
    HWND replace = grid.findDialog(true);
    if (replace) {
        SetDlgItemTextW(replace, IDC_FIND_TEXT, L"c1");
        SetDlgItemTextW(replace, IDC_REPLACE_TEXT, L"d1");
        // Of the 1000 codes, 111 begin with c1 (c1, c10 to c19, c100 to c199), about 555,000
        // cells. No undo follows, so the later commands run on the replaced table.
        report("replace all", [&] { SendMessageW(replace, WM_COMMAND, MAKEWPARAM(IDC_REPLACE_ALL, BN_CLICKED), 0); });
        ShowWindow(replace, SW_HIDE);
    }
    select({1, 3, 0, 3, 0, 3});
    report("cut a column", command(IDM_EDIT_CUT));
    report("undo the cut", command(IDM_EDIT_UNDO));
    report("redo the cut", command(IDM_EDIT_REDO));
    report("undo the cut again", command(IDM_EDIT_UNDO));
    // Rows 2 to 1,000,001, which makes exactly 1,000,000.
    select({2, 1, 2, 0, 1'000'001, 0});
    report("delete 1,000,000 rows", command(IDM_EDIT_DELETE));
    report("undo the delete", command(IDM_EDIT_UNDO));
    report("insert 2 rows over 1,000,000", command(IDM_EDIT_INSERT_TWO));
    report("undo the insert", command(IDM_EDIT_UNDO));
    select(columnB);
    report("hide a column", command(IDM_VIEW_HIDE));
    select({0, 0, 0, 0, 0, 0});
    report("unhide", command(IDM_VIEW_UNHIDE));
    report("copy the whole table", command(IDM_EDIT_COPY));
    report("clear the whole table", command(IDM_EDIT_CLEAR));
    report("undo the clear of the table", command(IDM_EDIT_UNDO));
    report("redo the clear of the table", command(IDM_EDIT_REDO));
    report("undo it again", command(IDM_EDIT_UNDO));
    report("shrink the table to 10 rows", [&] {
        // The column count is passed unchanged, so only the rows shrink.
        grid.commands().execute(setTableSize(m, grid.selection(), 10, m.colCount()));
        InvalidateRect(window, nullptr, FALSE);
    });
    report("undo the shrink", command(IDM_EDIT_UNDO));
    report("restore widths and heights", command(IDM_VIEW_RESTORE_SIZES));
    report("add 300 rows", command(IDM_DATA_ADD_300_ROWS));
    report("undo the added rows", command(IDM_EDIT_UNDO));
    select(columnB);
    report("sort by keys (the dialog's choice)", command(IDM_DATA_SORT_BY_KEYS));
    report("undo the sort by keys", command(IDM_EDIT_UNDO));
    report("delete duplicates again", command(IDM_DATA_DELETE_DUPLICATES));
    report("undo them", command(IDM_EDIT_UNDO));
    report("redo delete duplicates", command(IDM_EDIT_REDO));
    report("undo them again", command(IDM_EDIT_UNDO));
    // Column 4 is the first one past the filled columns, so the scripts do not overwrite the data.
    select({1, 4, 0, 4, 0, 4});
    report("set expression scripts on a column", command(IDM_SCRIPT_SET_EXPRTK));
    report("run all scripts", command(IDM_SCRIPT_RUN_ALL));
    report("undo the scripts", command(IDM_EDIT_UNDO));
    // Save as a text file, into the system's temporary folder, then remove the file.
    wchar_t folder[MAX_PATH] = {};
    // The path comes back ending in a backslash, so the file name is appended directly.
    GetTempPathW(MAX_PATH, folder);
    const std::u16string saved = std::u16string(fromWide(folder)) + u"tabvane-bench-progress.csv";
    report("save as CSV", [&] { grid.document().saveToPath(saved); });
    DeleteFileW(wide(saved));
    UnhookWindowsHookEx(hook);
    std::fflush(stdout);
    return 0;
}
