// How long one full frame of the grid takes to paint into its back buffer: a 10,000,000-row table at
// the top and at its last rows, and a 30,000-column table at the left and scrolled to the right.
// Run under Wine by `make bench`.
#include "win32/MainWindow.h"
#include "model/Table.h"
#include "win32/Canvas.h"

#include <chrono>
#include <cstdio>
#include <string>

namespace {

void pumpMessages() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

// The mean time of one frame in milliseconds, over enough frames to be steady.
double frameMilliseconds(MainWindow& grid) {
    grid.paintBuffer();  // fonts and caches warm
    constexpr int kFrames = 40;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kFrames; ++i) grid.paintBuffer();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() / kFrames;
}

// A window of 1280 × 800 client pixels over a table of the given size with some content.
struct Scene {
    MainWindow grid;
    Scene(int32_t rows, int32_t cols) {
        HWND window = grid.createMainWindow(GetModuleHandleW(nullptr));
        RECT frame{0, 0, 1280, 800};
        AdjustWindowRectEx(&frame, GetWindowLongW(window, GWL_STYLE), TRUE, 0);
        frame.right += GetSystemMetrics(SM_CXVSCROLL);
        frame.bottom += GetSystemMetrics(SM_CYHSCROLL);
        SetWindowPos(window, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top, SWP_NOZORDER);
        ShowWindow(window, SW_SHOWNORMAL);
        pumpMessages();
        Table& m = grid.model();
        m.resize(rows, cols);
        // Fill what either end of the table shows: numbers and short texts.
        auto fill = [&](int32_t r) {
            for (int32_t c = 1; c < cols && c < 40; ++c) {
                if (c % 2) m.setInteger(r, c, int64_t(r) * 7 + c);
                else m.setText(r, c, u"text" + std::u16string(1, char16_t(u'a' + c % 26)));
            }
            for (int32_t c = cols - 40; c > 0 && c < cols; ++c) m.setNumber(r, c, r * 0.5 + c);
        };
        for (int32_t r = 1; r < rows && r < 80; ++r) fill(r);
        for (int32_t r = rows - 80; r > 0 && r < rows; ++r) fill(r);
        grid.view().refreshLayout();
        grid.view().resetView();
    }
};

void report(const char* name, double top, double end) {
    const double ratio = end / top;
    std::printf("%-34s top %6.2f ms, end %6.2f ms, end/top %.2fx  (target <= 1.5x and < 15 ms each): %s\n", name, top,
                end, ratio, (ratio <= 1.5 && top < 15 && end < 15) ? "PASS" : "MISS");
}

}  // namespace

int main() {
    Canvas::startGdiplus();
    {
        Scene tall(10000001, 9);
        const double top = frameMilliseconds(tall.grid);
        tall.grid.view().ensureVisible(10000000, 1);
        const double end = frameMilliseconds(tall.grid);
        report("10,000,000 rows: top vs last rows", top, end);
    }
    {
        Scene wide(60, 30001);
        const double left = frameMilliseconds(wide.grid);
        wide.grid.view().ensureVisible(1, 30000);
        const double right = frameMilliseconds(wide.grid);
        report("30,000 columns: left vs right", left, right);
    }
    std::fflush(stdout);
    return 0;
}
