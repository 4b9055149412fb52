// The grid on screens of 96, 120, 144 and 192 DPI: the layout, the hit tests and a border drag
// scale, while the sizes in the table (and so in a saved file) stay 96-DPI pixels.
#include "GridFakes.h"
#include "TestFiles.h"
#include "commands/SetSizes.h"
#include "files/native/NativeFile.h"
#include "model/FilterState.h"
#include "model/Table.h"
#include "view/GridInteraction.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace {

struct Grid : LayoutUnderTest {
    GridInteraction mouse{layout, selection};

    explicit Grid(int32_t dpi) { layout.setDpi(dpi); }
};

// What a 300 × 26 table with the default sizes looks like at each DPI.
struct Screen {
    int32_t dpi;
    int32_t strip;      // the letter strip's height
    int32_t numbers;    // the number strip's width
    int32_t row1, row2;  // the bottom lines of rows 1 and 2
    int32_t columnA;    // the right line of column A
    int32_t font;
};
constexpr Screen kScreens[] = {
    {96, 20, 34, 18, 36, 74, 12},
    {120, 25, 43, 23, 45, 93, 15},  // 22.5, 42.5 and 92.5 round up
    {144, 30, 51, 27, 54, 111, 18},
    {192, 40, 68, 36, 72, 148, 24},
};

TEST(GridAtDpi, LayoutScalesWithTheScreen) {
    for (const Screen& s : kScreens) {
        SCOPED_TRACE(testing::Message() << s.dpi << " DPI");
        Grid g(s.dpi);
        EXPECT_DOUBLE_EQ(g.layout.scale(), s.dpi / 96.0);
        EXPECT_DOUBLE_EQ(g.layout.zoom(), 1.0);  // the user's zoom is another matter
        EXPECT_EQ(g.layout.headerStripHeight(), s.strip);
        EXPECT_EQ(g.layout.rowHeaderWidth(), s.numbers);
        EXPECT_EQ(g.surface.fontHeight, s.font);
        const Pane& pane = g.layout.mainPane();
        EXPECT_EQ(g.layout.rowSpans(pane, 1, 2, 0),
                  (std::vector<ScreenSpan>{{1, 1, s.row1}, {2, s.row1 + 1, s.row2}}));
        EXPECT_EQ(g.layout.columnSpans(pane, 1, 1, 0), (std::vector<ScreenSpan>{{1, 1, s.columnA}}));
        // The stored sizes are what they were.
        EXPECT_EQ(g.layout.rowHeight(1), 18);
        EXPECT_EQ(g.layout.columnWidth(1), 74);
        // Twice the zoom on top of the screen's scale doubles the pixels.
        g.layout.setZoom(2.0);
        EXPECT_EQ(g.layout.headerStripHeight(), 2 * s.strip);
        g.layout.setZoom(1.0);
        // Back on a 96-DPI screen the grid is as it always was.
        g.layout.setDpi(96);
        EXPECT_EQ(g.layout.headerStripHeight(), 20);
        EXPECT_EQ(g.layout.rowHeaderWidth(), 34);
    }
}

TEST(GridAtDpi, HitTestsFindCellsBordersAndFilterButtonsInWindowPixels) {
    for (const Screen& s : kScreens) {
        SCOPED_TRACE(testing::Message() << s.dpi << " DPI");
        Grid g(s.dpi);
        g.model.filterState().columns[cellKey(1, 1)] = {};
        const int32_t cellsLeft = s.numbers, cellsTop = s.strip;
        // A point two pixels inside C2's top left corner.
        const DpiScale scale(s.dpi);
        const int32_t x = cellsLeft + scale.toDevice(2 * 74) + 2, y = cellsTop + s.row1 + 2;
        EXPECT_EQ(g.layout.cellAtPoint(x, y, false), std::make_pair(2, 3));
        // A's right border in the letter strip, and one pixel beyond the tolerance of 3.
        g.settings.hitIndex = g.settings.hitValue = 0;
        EXPECT_EQ(g.mouse.hitTest(cellsLeft + s.columnA, s.strip / 2), MouseMode::ColumnBorder);
        EXPECT_EQ(g.settings.hitIndex, 1);
        EXPECT_EQ(g.settings.hitValue, 74);  // the stored width, not the drawn one
        EXPECT_EQ(g.mouse.hitTest(cellsLeft + s.columnA + scale.toDevice(4) + 1, s.strip / 2),
                  MouseMode::Selecting);
        // A1's filter button covers the cell's last 17 × 17 pixels, scaled.
        const int32_t right = cellsLeft + s.columnA, bottom = cellsTop + s.row1;
        const int32_t button = scale.toDevice(17);
        EXPECT_EQ(g.mouse.hitTest(right - button, bottom - button), MouseMode::FilterButton);
        EXPECT_EQ(g.mouse.hitTest(right - button - 1, bottom - button), MouseMode::Selecting);
    }
}

TEST(GridAtDpi, BorderDragStoresTheSizeIn96DpiPixels) {
    struct Case {
        int32_t dpi;
        int32_t dragged;  // window pixels to the right
        int32_t width;    // A's new stored width
    };
    const Case cases[] = {
        {96, 30, 104}, {120, 30, 98}, {144, 30, 94}, {192, 30, 89},
        {120, 38, 104}, {144, 45, 104}, {192, 60, 104},  // the same width on every screen
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dpi << " DPI, " << c.dragged);
        Grid g(c.dpi);
        const int32_t border = g.layout.rowHeaderWidth() + g.layout.columnSpans(g.layout.mainPane(), 1, 1, 0)[0].to;
        ASSERT_TRUE(g.mouse.buttonDown(border, 5, false).drawDragLine);
        g.mouse.mouseMove(border + c.dragged, 5);
        const ButtonUpResult up = g.mouse.buttonUp(false);
        ASSERT_TRUE(up.resize);
        EXPECT_EQ(up.index, 1);
        EXPECT_EQ(up.size, c.width);
    }
}

std::string fileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(GridAtDpi, TableSavedOnA144DpiScreenHoldsTheWidthsOfA96DpiOne) {
    // The same widening, by the same look on screen, at 96 and at 144 DPI: the saved files are
    // the same bytes, and the width in them is the one the 96-DPI screen shows.
    TempDir dir;
    for (const auto& [dpi, dragged, name] : {std::tuple{96, 30, "at96.tvd"}, std::tuple{144, 45, "at144.tvd"}}) {
        Grid g(dpi);
        g.model.setText(1, 1, u"wide text");
        const int32_t border = g.layout.rowHeaderWidth() + g.layout.columnSpans(g.layout.mainPane(), 1, 1, 0)[0].to;
        g.mouse.buttonDown(border, 5, false);
        g.mouse.mouseMove(border + dragged, 5);
        const ButtonUpResult up = g.mouse.buttonUp(false);
        ASSERT_TRUE(up.resize);
        auto command = setSizes(g.model, g.selection, up.rows, up.index, up.size);
        ASSERT_TRUE(command);
        command->execute();
        ASSERT_TRUE(writeNativeFile(g.model, dir.file(name)));
        Table back;
        ASSERT_TRUE(readNativeFile(back, dir.file(name)));
        EXPECT_EQ(back.columnWidth(1), 104) << dpi;
    }
    EXPECT_EQ(fileBytes(dir.path("at96.tvd")), fileBytes(dir.path("at144.tvd")));
}

}  // namespace
