// The main window when it moves to a screen of another DPI: the grid and its editor scale, the
// window takes the frame the system suggests, an open edit is kept, and the table's sizes stay.
#include "MainWindowFixture.h"

#include <gtest/gtest.h>

namespace {

void moveToDpi(HWND window, int dpi, RECT suggested) {
    SendMessageW(window, WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&suggested));
    pumpMessages();
}

TEST_F(MainWindowTest, MovingToA144DpiScreenScalesTheGridAndKeepsTheTable) {
    grid->model().setInteger(0, 2, 100);  // column B is 100 pixels wide in the table
    view().refreshLayout();
    grid->selection() = Selection{2, 2, 2, 2, 2, 2};
    grid->openEditor(true);
    grid->cellEditor().setText(u"typed");

    const RECT suggested{10, 20, 10 + 900, 20 + 700};  // within the test display
    moveToDpi(window, 144, suggested);

    EXPECT_EQ(grid->model().getText(2, 2), u"typed");  // stored as a focus loss stores it
    EXPECT_EQ(view().dpiScale().dpi(), 144);
    EXPECT_EQ(view().headerStripHeight(), 30);
    EXPECT_EQ(view().rowHeaderWidth(), 51);
    EXPECT_EQ(view().rowSpans(view().mainPane(), 1, 1, 0), (std::vector<ScreenSpan>{{1, 1, 27}}));
    EXPECT_EQ(view().columnSpans(view().mainPane(), 1, 2, 0),
              (std::vector<ScreenSpan>{{1, 1, 111}, {2, 112, 261}}));
    EXPECT_EQ(grid->model().columnWidth(2), 100);
    EXPECT_EQ(view().columnWidth(1), 74);
    RECT frame{};
    GetWindowRect(window, &frame);
    EXPECT_EQ(frame.left, suggested.left);
    EXPECT_EQ(frame.top, suggested.top);
    EXPECT_EQ(frame.right - frame.left, suggested.right - suggested.left);
    EXPECT_EQ(frame.bottom - frame.top, suggested.bottom - suggested.top);
    // The letter strip's bottom line is drawn 30 pixels down, where a 96-DPI screen has cells.
    const COLORREF headerLine = view().settings().colors[static_cast<size_t>(GridColour::HeaderLine)];
    EXPECT_TRUE(colourNear(pixel(34 + 74 + 40, 30), headerLine));
    EXPECT_FALSE(coloursClose(pixel(51 + 111 + 40, 20), headerLine));
    grid->openEditor(false);
    EXPECT_EQ(grid->cellEditor().core().fontHeight, 18);
    EXPECT_EQ(grid->cellEditor().core().offsets[0], 3);  // 2 pixels at 96 DPI
    grid->cancelEdit();

    moveToDpi(window, 96, {0, 0, 900, 700});
    EXPECT_EQ(view().headerStripHeight(), 20);
    EXPECT_EQ(view().rowHeaderWidth(), 34);
    grid->openEditor(false);
    EXPECT_EQ(grid->cellEditor().core().fontHeight, 12);
    EXPECT_EQ(grid->cellEditor().core().offsets[0], 2);
    grid->cancelEdit();
}

}  // namespace
