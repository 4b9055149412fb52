// Where the output window opens after a script run: clear of the cells the run wrote.
#include "app/OutputPlacement.h"

#include <gtest/gtest.h>

namespace {

// Checks where the output window goes and which part of a cell block counts as visible, with pixel
// boxes given as left, top, right, bottom. The window stays put if it hides no written cell;
// otherwise the grid's corners are tried, then places beside the cells, and if none is clear the
// one hiding least wins. The shared screen, grid and window size make the expected places simple
// sums.
constexpr PlacementBox kScreen{0, 0, 1024, 768};
constexpr PlacementBox kGrid{10, 60, 1000, 740};
constexpr int32_t kWidth = 640;
constexpr int32_t kHeight = 420;

PlacementBox windowAt(int32_t left, int32_t top) { return {left, top, left + kWidth, top + kHeight}; }

TEST(OutputPlacement, KeepsClearOfTheWrittenCells) {
    struct Case {
        const char* what;
        PlacementBox window;
        PlacementBox grid;
        std::optional<PlacementBox> written;
        PlacementBox placed;
        // A default, so that a row names a screen only when it needs another one.
        PlacementBox screen = kScreen;
    };
    // The bottom right corner is 1000 - 640 = 360 and 740 - 420 = 320. For the least hidden place,
    // the top left covers 450 x 400 of the cells and the bottom left 450 x 410, so the top left
    // wins.
    const Case cases[] = {
        {"nothing written: where it stands", windowAt(0, 0), kGrid, std::nullopt, windowAt(0, 0)},
        {"cells it does not hide: where it stands", windowAt(0, 0), kGrid, PlacementBox{800, 600, 950, 700},
         windowAt(0, 0)},
        {"cells at the top left: the grid's bottom right", windowAt(0, 0), kGrid, PlacementBox{44, 80, 266, 170},
         windowAt(1000 - kWidth, 740 - kHeight)},
        {"rows across the top: the bottom right still", windowAt(0, 0), kGrid, PlacementBox{44, 80, 990, 170},
         windowAt(1000 - kWidth, 740 - kHeight)},
        {"cells at the bottom right: the top right", windowAt(300, 300), kGrid, PlacementBox{700, 500, 990, 730},
         windowAt(1000 - kWidth, 60)},
        {"cells down the right half: the bottom left", windowAt(300, 300), kGrid, PlacementBox{660, 80, 990, 730},
         windowAt(10, 740 - kHeight)},
        // Every corner of the grid hides the middle; a larger screen has room beside the cells.
        {"cells in the middle: right of them", windowAt(0, 0), kGrid, PlacementBox{380, 330, 400, 350},
         windowAt(400, 330), PlacementBox{0, 0, 1920, 1080}},
        {"no place is clear: the one that hides least", windowAt(300, 300), kGrid, PlacementBox{200, 80, 990, 730},
         windowAt(10, 60)},
        {"a grid partly off the screen: inside the screen", windowAt(400, 0), PlacementBox{500, 60, 1500, 740},
         PlacementBox{520, 80, 700, 200}, windowAt(1024 - kWidth, 740 - kHeight)},
        {"a window partly off the screen is brought back", windowAt(900, 700), kGrid, std::nullopt,
         windowAt(1024 - kWidth, 768 - kHeight)},
    };
    for (const Case& c : cases) {
        const PlacementBox placed = placeOutputWindow({c.window, c.grid, c.screen, c.written});
        EXPECT_EQ(placed, c.placed) << c.what << ": got " << placed.left << "," << placed.top;
    }
}

TEST(OutputPlacement, OnlyTheShownPartOfTheCellsCounts) {
    // This area includes its last pixel, while a PlacementBox ends one past it.
    const ScreenRect cellsArea{34, 20, 800, 600};
    struct Case {
        ScreenRect block;
        std::optional<PlacementBox> shown;
    };
    // For A1 the right edge is 107 + 1 + 100 = 208 and the bottom 37 + 1 + 50 = 88. Larger blocks
    // are first cut to the area: 5000 becomes 800, then 901.
    const Case cases[] = {
        {{34, 20, 107, 37}, PlacementBox{134, 70, 208, 88}},     // A1, moved to the screen
        {{-500, -900, 200, 100}, PlacementBox{134, 70, 301, 151}},  // reaching far above and left
        {{700, 500, 5000, 9000}, PlacementBox{800, 550, 901, 651}},
        {{900, 30, 1000, 60}, std::nullopt},                      // scrolled out to the right
        {{40, -100, 80, -10}, std::nullopt},                      // above the view
    };
    for (const Case& c : cases) EXPECT_EQ(shownPart(c.block, cellsArea, 100, 50), c.shown) << c.block.left;
}

}  // namespace
