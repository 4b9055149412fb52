#pragma once
// Where the output window goes when a script run shows it: not over the cells the run wrote, which
// the user wants to see next to the errors. Screen pixels throughout.
#include "view/Pane.h"

#include <cstdint>
#include <optional>

// A rectangle on the screen: left and top inside, right and bottom just outside.
struct PlacementBox {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;

    int32_t width() const { return right - left; }
    int32_t height() const { return bottom - top; }
    bool operator==(const PlacementBox&) const = default;
};

struct OutputPlacementRequest {
    PlacementBox window;    // where the output window stands now (its size stays)
    PlacementBox grid;      // the grid's area of the main window
    PlacementBox screen;    // the work area the window must stay inside
    std::optional<PlacementBox> written;  // the written cells as far as they show; none: nothing to keep clear
};

// Where the window stands now, when that hides none of the written cells (the user's place
// counts); else the first place that hides none of them: a corner of the grid (bottom right first,
// as scripts mostly write from the top left), then beside the cells (right, below, left, above).
// When every place hides some, the one that hides the least. Always inside the screen.
PlacementBox placeOutputWindow(const OutputPlacementRequest& request);

// The part of a block of cells (window pixels, all edges inside) that the grid's cells area shows,
// on the screen where the window's client area begins at origin; none when nothing of it shows.
std::optional<PlacementBox> shownPart(const ScreenRect& block, const ScreenRect& cellsArea, int32_t originX,
                                      int32_t originY);
