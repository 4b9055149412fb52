#pragma once
// The decisions of the grid's in-place cell editor that need no window: where the editor goes and
// how large it is, which command a commit builds, and where the selection moves after Enter or Tab.
#include "commands/CellEdit.h"
#include "commands/Selection.h"
#include "editor/ScriptLanguage.h"
#include "view/Pane.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>

class Table;

// The size (width, height) a text needs when drawn inside a rectangle: at least the rectangle's,
// at most the drawing area's. The grid's canvas answers it.
using TextBoxMeasure = std::function<std::pair<int32_t, int32_t>(const ScreenRect& inside)>;

// Script cells get at least 640 × 520 pixels (96-DPI ones).
inline constexpr int32_t kScriptEditorWidth = 640;
inline constexpr int32_t kScriptEditorHeight = 520;

struct CellEditorRequest {
    ScreenRect block;      // the selected block on screen (it may reach far beyond the window)
    ScreenRect cellsArea;  // the part of the client area that shows cells
    ScreenRect client;     // the whole client area
    bool startEmpty = true;  // typing starts with an empty editor; editing shows the cell's text
    CellKind kind = CellKind::Text;  // the kind of the block's first cell
    int32_t gutterWidth = 48;
    // Room the editor needs beside the measured text: its insets and the caret after the last
    // character, so that the text shows whole with the caret at its end.
    int32_t roomWidth = 0, roomHeight = 0;
    // The least size of a script's editor (window pixels).
    int32_t scriptWidth = kScriptEditorWidth, scriptHeight = kScriptEditorHeight;
};

struct CellEditorPlacement {
    ScreenRect rect;       // all four edges inside the editor
    bool large = false;    // scroll bars and the line-number gutter on
    RendererMode rendererMode = RendererMode::Plain;
};

// The cell editor's text sits this far in from its left and top edges, and the editor scrolls
// over its text plus a margin. An editor this much larger than its text scrolls nowhere, with the
// caret at the end of the last line.
inline constexpr int32_t kCellEditorLeftInset = 2;
inline constexpr int32_t kCellEditorTopInset = 1;
inline constexpr int32_t kCellEditorExtentMargin = 2;
inline constexpr int32_t kCellEditorRoomWidth = kCellEditorLeftInset + kCellEditorExtentMargin;
inline constexpr int32_t kCellEditorRoomHeight = kCellEditorTopInset + kCellEditorExtentMargin;

// Typing covers the visible part of the block; editing a text grows the editor to the text's
// measure and the room beside it. Either way the editor stays inside the client area and is never
// larger than it.
CellEditorPlacement placeCellEditor(const CellEditorRequest& request, const TextBoxMeasure& measure);

// The editor while the user types: the rectangle that fits the text now, but never smaller than
// the editor already is.
ScreenRect grownEditorRect(const ScreenRect& current, const ScreenRect& fitted);

// The editor's renderer mode for a cell kind: its script language's, else plain text.
RendererMode rendererModeOfKind(CellKind kind);

// The command that stores the committed text in every cell of the block: the script source for a
// script editor, typed input with number detection otherwise. Null while the table is locked.
// seriesFill: Ctrl held, so numbers count up across the block.
std::unique_ptr<CellEdit> commitCommand(Table& model, const Selection& selection, RendererMode rendererMode,
                                           std::u16string_view text, bool seriesFill);

// Where the selection goes after a commit with Enter (down; Shift: up) or Tab (right; Shift:
// left), from the block's first cell; nothing when the move would leave the table or the key was
// no move (a focus loss).
std::optional<Selection> selectionAfterCommit(const Selection& selection, int key, bool shift, int32_t rowCount,
                                              int32_t colCount);
