#pragma once
// The grid's panes: where each one lies on screen, what it shows and how far it has scrolled.
#include <cstdint>

// A rectangle in window pixels, all four edges inclusive.
struct ScreenRect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;

    bool isEmpty() const { return right <= left || bottom <= top; }
    bool operator==(const ScreenRect&) const = default;
};

// Pane::headerFlags bits: the header strips a pane draws.
namespace PaneHeader {
constexpr int32_t None = 0;
constexpr int32_t ColumnLetters = 1;  // the column-letter strip on top
constexpr int32_t RowNumbers = 2;     // the row-number strip on the left
constexpr int32_t Both = ColumnLetters | RowNumbers;
}  // namespace PaneHeader

// Pane::scrollFlags bits: the directions a pane scrolls in.
namespace PaneScroll {
constexpr uint8_t None = 0;
constexpr uint8_t Horizontal = 1;
constexpr uint8_t Vertical = 2;
constexpr uint8_t Both = Horizontal | Vertical;
}  // namespace PaneScroll

// One scrolling region of the grid: the whole view, or one of the two or four regions of a freeze.
struct Pane {
    int32_t left = 0, top = 0, right = 0, bottom = 0;  // window pixels
    int32_t headerFlags = PaneHeader::None;  // PaneHeader bits
    uint8_t scrollFlags = PaneScroll::None;  // PaneScroll bits
    int32_t contentWidth = 0, contentHeight = 0;  // sums of the column widths / row heights (unscaled)
    int32_t scrollX = 0, scrollY = 0;             // content coordinate at the cell area's left / top edge
    int32_t minScrollX = 0, minScrollY = 0;
    int32_t leftColX = 0, topRowY = 0;            // content position of leftCol's left edge / topRow's top
    int32_t topRow = 0, leftCol = 0;              // first row and column drawn
    int32_t freezeRow = 0, freezeCol = 0;         // the freeze cell (main pane only; 0 = not frozen that way)

    bool showsColumnLetters() const { return headerFlags & PaneHeader::ColumnLetters; }
    bool showsRowNumbers() const { return headerFlags & PaneHeader::RowNumbers; }
    // Both strips, and so the corner where they meet.
    bool showsBothHeaders() const { return headerFlags == PaneHeader::Both; }
    bool operator==(const Pane&) const = default;
};

// What a pane shows: its first and last rows and columns and where its parts lie on screen.
struct VisibleRange {
    int32_t topRow = 0, leftCol = 0, bottomRow = 0, rightCol = 0;
    ScreenRect cornerRect, columnHeaderRect, rowHeaderRect, cellsRect;
};
