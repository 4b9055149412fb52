// Placing the cell editor inside the client area, building its commit command and the move after it.
#include "app/CellEditor.h"

#include "commands/Command.h"
#include "model/Table.h"

#include <algorithm>

namespace {
// The keys that selectionAfterCommit treats as moves. A line feed counts as Enter there.
constexpr int kTab = 9;
constexpr int kLineFeed = 10;
constexpr int kEnter = 13;

// The part of `rect` inside `area`; a rectangle that misses the area entirely shrinks to the area's
// nearest corner rather than vanish.
ScreenRect clampInto(const ScreenRect& rect, const ScreenRect& area) {
    // The plain overlap comes first, and it is inverted when the two do not meet. With an area
    // from 0 to 100 and a rectangle from 150 to 200, left is 150 and right is 100.
    ScreenRect r{std::max(rect.left, area.left), std::max(rect.top, area.top), std::min(rect.right, area.right),
                 std::min(rect.bottom, area.bottom)};
    // The far edges are put right before the near ones, which are then pulled back to them. The
    // example above ends as 100 to 100, and a rectangle from -50 to -10 ends as 0 to 0.
    r.right = std::max(r.right, std::min(r.left, area.right));
    r.bottom = std::max(r.bottom, std::min(r.top, area.bottom));
    r.left = std::min(r.left, r.right);
    r.top = std::min(r.top, r.bottom);
    return r;
}

// Moves a rectangle inside the client area, cutting it to the client's size first.
ScreenRect keepInside(ScreenRect r, const ScreenRect& client) {
    // Cutting the size first keeps the lower bound of each clamp below at or under its upper
    // bound, which std::clamp requires.
    const int32_t width = std::min(r.right - r.left, client.right - client.left);
    const int32_t height = std::min(r.bottom - r.top, client.bottom - client.top);
    // In a client from 0 to 800, a rectangle from 700 to 900 keeps its width of 200 and moves to
    // 600 to 800.
    r.left = std::clamp(r.left, client.left, client.right - width);
    r.top = std::clamp(r.top, client.top, client.bottom - height);
    r.right = r.left + width;
    r.bottom = r.top + height;
    return r;
}

Selection singleCell(int32_t row, int32_t col) { return {row, col, row, col, row, col}; }
}  // namespace

// Goes by way of the script language, which commitCommand recovers from the mode when it builds
// the command.
RendererMode rendererModeOfKind(CellKind kind) { return rendererModeOfLanguage(languageOfCellKind(kind)); }

CellEditorPlacement placeCellEditor(const CellEditorRequest& request, const TextBoxMeasure& measure) {
    const ScreenRect& client = request.client;
    // Whole rows or columns reach far beyond the window: only their visible part is edited over.
    const ScreenRect block = clampInto(request.block, request.cellsArea);
    CellEditorPlacement placement;
    placement.rendererMode = rendererModeOfKind(request.kind);
    ScreenRect r = block;
    // An empty measure function is allowed: the editor then covers the visible block, as it does
    // for typing.
    if (!request.startEmpty && measure) {
        // At least the block's inside, with the room kept free beside the text.
        const ScreenRect inside{block.left + 1, block.top + 1,
                                std::max(block.left + 1, block.right - 1 - request.roomWidth),
                                std::max(block.top + 1, block.bottom - 1 - request.roomHeight)};
        auto [w, h] = measure(inside);
        w += request.roomWidth;
        h += request.roomHeight;
        // A tall, narrow text still gets an editor at least half as wide as it is high.
        w = std::max(w, h / 2);
        int32_t left = block.left, top = block.top;
        // The right edge is the last pixel inside the editor, hence the 1. With client.right 799,
        // left 600 and w 300, left becomes 500 and the right edge 799. A text wider than the
        // client pushes left out of it, which keepInside corrects at the end.
        if (left + w > client.right + 1) left = client.right + 1 - w;
        if (top + h > client.bottom + 1) top = client.bottom + 1 - h;
        r = {left, top, left + w - 1, top + h - 1};
    }
    // A script's least size extends only the right and bottom edges, so it may run past the client
    // until keepInside moves it back.
    if (placement.rendererMode != RendererMode::Plain) {
        r.right = std::max(r.right, r.left + request.scriptWidth);
        r.bottom = std::max(r.bottom, r.top + request.scriptHeight);
    }
    if (r.bottom - r.top > 200 && r.right - r.left > 200) {
        placement.large = true;
        // Each widening is made only if it ends short of the client's right edge. With
        // client.right 800 and r.right 750, the first gives 770 and a gutter of 48 is then left
        // out, though the editor still counts as large.
        if (r.right + 20 < client.right) r.right += 20;
        if (r.right + request.gutterWidth < client.right) r.right += request.gutterWidth;
    }
    placement.rect = keepInside(r, client);
    return placement;
}

ScreenRect grownEditorRect(const ScreenRect& current, const ScreenRect& fitted) {
    return {std::min(current.left, fitted.left), std::min(current.top, fitted.top),
            std::max(current.right, fitted.right), std::max(current.bottom, fitted.bottom)};
}

std::unique_ptr<CellEdit> commitCommand(Table& model, const Selection& selection, RendererMode rendererMode,
                                           std::u16string_view text, bool seriesFill) {
    if (isEditLocked(model)) return nullptr;
    auto command = std::make_unique<CellEdit>(model, selection);
    // Plain mode has no language, so its text goes in as typed input.
    if (const auto language = languageOfRendererMode(rendererMode))
        command->enterScriptText(text, cellKindOfLanguage(*language), seriesFill);
    else
        command->enterText(text, seriesFill);
    return command;
}

std::optional<Selection> selectionAfterCommit(const Selection& s, int key, bool shift, int32_t rowCount,
                                              int32_t colCount) {
    if (key == kTab && !shift) {
        // Column numbers start at 1 here and end at colCount - 1. With colCount 10, a block that
        // reaches column 9 gives no move.
        if (s.lastCol >= colCount - 1) return std::nullopt;
        return singleCell(s.firstRow, s.firstCol + 1);
    }
    if (key == kTab) {
        // Column 2 moves to 1, and column 1 stays, so index 0 is never selected.
        if (s.firstCol < 2) return std::nullopt;
        return singleCell(s.firstRow, s.firstCol - 1);
    }
    if ((key == kEnter || key == kLineFeed) && !shift) {
        if (s.lastRow >= rowCount - 1) return std::nullopt;
        return singleCell(s.firstRow + 1, s.firstCol);
    }
    if (key == kEnter || key == kLineFeed) {
        if (s.firstRow < 2) return std::nullopt;
        return singleCell(s.firstRow - 1, s.firstCol);
    }
    // Other keys, and a commit without a key, leave the selection to the caller.
    return std::nullopt;
}
