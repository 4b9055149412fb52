// The filter pop-up and find next at their largest: the pop-up over a column of 1,000,000 distinct
// values (time to open it: collect, sort and first paint; one scroll step of its list; each keystroke
// of a search text; and OK, which hides the rows of every value the search left out), and find
// next over 5,000,000 cells with no match, through the find dialog, beside the count that
// tabvane-cli runs over the same table. Run under Wine by `make bench`.
#include "win32/MainWindow.h"
#include "app/FilterPopup.h"
#include "model/Table.h"
#include "operations/FindReplace.h"
#include "resource.h"
#include "win32/Canvas.h"
#include "win32/CheckList.h"
#include "platform/WideText.h"

#include <algorithm>

#include <chrono>
#include <cstdio>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

double millisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// The processor time this thread has used, in milliseconds: on a shared machine the wall time also
// counts the other programs' turns.
double threadMilliseconds() {
    FILETIME created, exited, kernel, user;
    GetThreadTimes(GetCurrentThread(), &created, &exited, &kernel, &user);
    auto ms = [](const FILETIME& t) { return double((uint64_t(t.dwHighDateTime) << 32) | t.dwLowDateTime) / 1e4; };
    return ms(kernel) + ms(user);
}

void pumpMessages() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

std::u16string numbered(const char16_t* prefix, int64_t n) {
    const std::string digits = std::to_string(n);
    return prefix + std::u16string(digits.begin(), digits.end());
}

HWND showMainWindow(MainWindow& grid) {
    HWND window = grid.createMainWindow(GetModuleHandleW(nullptr));
    SetWindowPos(window, nullptr, 0, 0, 1280, 800, SWP_NOZORDER);
    ShowWindow(window, SW_SHOWNORMAL);
    pumpMessages();
    return window;
}

void filterPopup() {
    MainWindow grid;
    showMainWindow(grid);
    constexpr int32_t kValues = 1'000'000;
    Table& m = grid.model();
    m.resize(kValues + 2, 3);
    m.setText(1, 1, u"id");
    for (int32_t i = 0; i < kValues; ++i) m.setText(2 + i, 1, numbered(u"id-", 7'919LL * i % 10'000'019));
    grid.view().refreshLayout();
    grid.selection() = {1, 1, 1, 1, 1, 1};
    grid.onCommand(IDM_DATA_FILTER);

    // The portable part alone: collecting and sorting the values.
    const double collectingCpu = threadMilliseconds();
    const size_t collected = collectValues(m, 1, 1).size();
    const double collectCpu = threadMilliseconds() - collectingCpu;

    const Clock::time_point start = Clock::now();
    const double startCpu = threadMilliseconds();
    grid.openFilterPopup(1);
    pumpMessages();
    HWND popup = grid.filterPopupWindow();
    HWND list = popup ? GetDlgItem(popup, IDC_FILTER_VALUE_LIST) : nullptr;
    if (!list) {
        std::printf("filter pop-up: did not open\n");
        return;
    }
    UpdateWindow(list);
    const double open = millisecondsSince(start), openCpu = threadMilliseconds() - startCpu;

    constexpr int kSteps = 200;
    const Clock::time_point scrolling = Clock::now();
    const double scrollingCpu = threadMilliseconds();
    for (int i = 0; i < kSteps; ++i) {
        SendMessageW(list, WM_VSCROLL, i % 10 == 9 ? SB_PAGEDOWN : SB_LINEDOWN, 0);
        UpdateWindow(list);
    }
    const double step = millisecondsSince(scrolling) / kSteps;
    const double stepCpu = (threadMilliseconds() - scrollingCpu) / kSteps;
    // The list's own drawing of one frame, without the window system's part.
    CheckList& values = *reinterpret_cast<CheckList*>(GetWindowLongPtrW(list, GWLP_USERDATA));
    const double paintingCpu = threadMilliseconds();
    for (int i = 0; i < kSteps; ++i) values.paint();
    const double paintCpu = (threadMilliseconds() - paintingCpu) / kSteps;
    SendMessageW(list, WM_VSCROLL, SB_TOP, 0);
    // Typing a search text one character at a time: each keystroke narrows the list and repaints it.
    const std::u16string typed = u"id-1234";
    std::u16string text;
    double worstKey = 0, worstKeyCpu = 0;
    for (char16_t c : typed) {
        text += c;
        const Clock::time_point typing = Clock::now();
        const double typingCpu = threadMilliseconds();
        SetDlgItemTextW(popup, IDC_FILTER_TEXT, wide(text));
        UpdateWindow(list);
        worstKey = std::max(worstKey, millisecondsSince(typing));
        worstKeyCpu = std::max(worstKeyCpu, threadMilliseconds() - typingCpu);
    }
    const size_t left = values.model().items.size() - 1;
    // OK with that text: every row but those of the values left is hidden, and the grid repaints.
    const Clock::time_point applying = Clock::now();
    const double applyingCpu = threadMilliseconds();
    SendMessageW(popup, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    UpdateWindow(grid.window());
    const double ok = millisecondsSince(applying), okCpu = threadMilliseconds() - applyingCpu;
    std::printf("filter pop-up, 1,000,000 distinct values: open %7.1f ms (processor %7.1f ms; target < 1000): %s\n",
                open, openCpu, openCpu < 1000 ? "PASS" : "MISS");
    std::printf("filter pop-up, slowest keystroke typing \"id-1234\": %7.1f ms (processor %7.1f ms; target < 100): "
                "%s\n",
                worstKey, worstKeyCpu, worstKeyCpu < 100 ? "PASS" : "MISS");
    std::printf("filter pop-up, OK leaving %zu values shown: %7.1f ms (processor %7.1f ms; target < 1000): %s\n", left,
                ok, okCpu, okCpu < 1000 ? "PASS" : "MISS");
    std::printf("filter pop-up, collecting and sorting the %zu items alone: processor %7.1f ms\n", collected,
                collectCpu);
    std::printf("filter pop-up, one scroll step and repaint: %7.3f ms (processor %7.3f ms, of it the list's "
                "drawing %7.3f ms; target < 16): %s\n",
                step, stepCpu, paintCpu, stepCpu < 16 ? "PASS" : "MISS");
}

void findNextWithoutMatch() {
    MainWindow grid;
    showMainWindow(grid);
    constexpr int32_t kRows = 1'000'000, kCols = 5;  // 5,000,000 cells
    Table& m = grid.model();
    m.resize(kRows + 1, kCols + 1);
    for (int32_t r = 1; r <= kRows; ++r)
        for (int32_t c = 1; c <= kCols; ++c) {
            if (c % 2)
                m.setText(r, c, numbered(u"cell text ", int64_t(r) * kCols + c));
            else
                m.setInteger(r, c, int64_t(r) * c);
        }
    grid.selection() = {1, 1, 1, 1, 1, 1};
    grid.onCommand(IDM_FIND);
    HWND dialog = grid.findDialog(false);
    SetDlgItemTextW(dialog, IDC_FIND_TEXT, L"no such text");
    pumpMessages();
    const Clock::time_point start = Clock::now();
    const double startCpu = threadMilliseconds();
    SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDC_FIND_NEXT, BN_CLICKED), 0);
    const double program = millisecondsSince(start), programCpu = threadMilliseconds() - startCpu;

    FindOptions options;
    options.findText = u"no such text";
    const Clock::time_point counting = Clock::now();
    const double countingCpu = threadMilliseconds();
    const FindOutcome counted = countMatches(m, options);  // what `tabvane-cli count` runs
    const double cli = millisecondsSince(counting), cliCpu = threadMilliseconds() - countingCpu;
    std::printf("find next over 5,000,000 cells, no match: program %7.1f ms (processor %7.1f), CLI count %7.1f ms "
                "(processor %7.1f; %lld matches), program/CLI %.2fx\n",
                program, programCpu, cli, cliCpu, static_cast<long long>(counted.count), programCpu / cliCpu);
}

}  // namespace

// With "filter" or "find" as its argument, runs only that part.
int main(int argc, char** argv) {
    const std::string only = argc > 1 ? argv[1] : "";
    Canvas::startGdiplus();
    if (only.empty() || only == "filter") filterPopup();
    if (only.empty() || only == "find") findNextWithoutMatch();
    std::fflush(stdout);
    return 0;
}
