// Choosing the output window's place away from the cells a script run wrote.
#include "app/OutputPlacement.h"

#include <algorithm>
#include <vector>

namespace {

// The shared area in pixels, 0 for boxes that only touch. Each side is held at 0 because two
// negative sides, from boxes apart both ways, would multiply to a positive area.
int64_t overlap(const PlacementBox& a, const PlacementBox& b) {
    const int64_t width = std::max(0, std::min(a.right, b.right) - std::max(a.left, b.left));
    const int64_t height = std::max(0, std::min(a.bottom, b.bottom) - std::max(a.top, b.top));
    return width * height;
}

// The window's size at (left, top), moved into the screen; a window larger than the screen keeps
// its top left corner on it.
PlacementBox placedAt(int32_t left, int32_t top, const PlacementBox& window, const PlacementBox& screen) {
    // The screen's left edge is applied last so that it wins: on a screen from 0 to 1000, a window
    // 1200 wide at 50 goes to -200, then back to 0.
    left = std::max(screen.left, std::min(left, screen.right - window.width()));
    top = std::max(screen.top, std::min(top, screen.bottom - window.height()));
    return {left, top, left + window.width(), top + window.height()};
}

}  // namespace

PlacementBox placeOutputWindow(const OutputPlacementRequest& request) {
    const PlacementBox& window = request.window;
    const PlacementBox& grid = request.grid;
    const PlacementBox& screen = request.screen;
    const PlacementBox current = placedAt(window.left, window.top, window, screen);
    if (!request.written) return current;
    const PlacementBox& cells = *request.written;
    const int32_t w = window.width();
    const int32_t h = window.height();
    // The order is the preference. Moving a place into the screen can push it back over the cells,
    // so each is measured after the move.
    const std::vector<PlacementBox> places = {
        current,
        placedAt(grid.right - w, grid.bottom - h, window, screen),
        placedAt(grid.right - w, grid.top, window, screen),
        placedAt(grid.left, grid.bottom - h, window, screen),
        placedAt(grid.left, grid.top, window, screen),
        placedAt(cells.right, cells.top, window, screen),
        placedAt(cells.left, cells.bottom, window, screen),
        placedAt(cells.left - w, cells.top, window, screen),
        placedAt(cells.left, cells.top - h, window, screen),
    };
    const PlacementBox* best = &places.front();
    int64_t hidden = overlap(*best, cells);
    for (const PlacementBox& place : places) {
        const int64_t covers = overlap(place, cells);
        // Strictly less, so the earlier place wins a tie: with 500, 0, 0 pixels hidden the second
        // is taken, and a current place that hides nothing stays.
        if (covers < hidden) {
            best = &place;
            hidden = covers;
        }
    }
    return *best;
}

std::optional<PlacementBox> shownPart(const ScreenRect& block, const ScreenRect& cellsArea, int32_t originX,
                                      int32_t originY) {
    const int32_t left = std::max(block.left, cellsArea.left);
    const int32_t top = std::max(block.top, cellsArea.top);
    // Both edges are inside here, while a PlacementBox ends just outside, hence the 1: a block 10
    // to 19 in an area 0 to 14 gives 10 to 15, five pixels.
    const int32_t right = std::min(block.right, cellsArea.right) + 1;
    const int32_t bottom = std::min(block.bottom, cellsArea.bottom) + 1;
    if (right <= left || bottom <= top) return std::nullopt;
    return PlacementBox{originX + left, originY + top, originX + right, originY + bottom};
}
