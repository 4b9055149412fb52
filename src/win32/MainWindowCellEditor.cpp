// The grid's in-place cell editor: opening it over the selection, committing its text through the
// cell command and moving on, or discarding it. The decisions are in CellEditor.cpp.
#include "win32/MainWindow.h"
#include "app/CellEditor.h"

#include <algorithm>

void MainWindow::createCellEditor() {
    // Hidden until a cell is edited; no scroll bars until a large editor needs them.
    if (!mCellEditor.create(mWindow, {0, 0, 0, 0}, false)) return;
    ShowWindow(mCellEditor.window(), SW_HIDE);
    mCellEditor.setInPlace(true);
    scaleCellEditor();
    mCellEditor.onCommit = [this](int key, const std::u16string& text) { commitEdit(key, text); };
    mCellEditor.onCancel = [this](int, const std::u16string&) { cancelEdit(); };
    mCellEditor.onWheel = [](WPARAM, LPARAM) {};
    mCellEditor.onExtentChange = [this] { fitEditorToText(); };
}

// The editor's insets and margin at the grid's DPI.
void MainWindow::scaleCellEditor() {
    const DpiScale& scale = mView.dpiScale();
    mCellEditor.setDpi(scale.dpi());
    mCellEditor.setExtentMargin(scale.toDevice(kCellEditorExtentMargin));
    mCellEditor.setOffsets(scale.toDevice(kCellEditorLeftInset), scale.toDevice(kCellEditorTopInset), 0, 0);
}

CellEditorPlacement MainWindow::editorPlacement(bool startEmpty, CellKind kind, const std::u16string& text) {
    const Pane& pane = mView.mainPane();
    CellEditorRequest request;
    request.block = mView.blockScreenRect(mSelection);
    request.cellsArea = {pane.left + mView.rowHeaderWidth(), pane.top + mView.headerStripHeight(), pane.right,
                         pane.bottom};
    request.client = {mClient.left, mClient.top, mClient.right - 1, mClient.bottom - 1};
    request.startEmpty = startEmpty;
    request.kind = kind;
    request.gutterWidth = mCellEditor.gutterWidth();
    const DpiScale& scale = mView.dpiScale();
    request.roomWidth = scale.toDevice(kCellEditorRoomWidth);
    request.roomHeight = scale.toDevice(kCellEditorRoomHeight);
    request.scriptWidth = scale.toDevice(kScriptEditorWidth);
    request.scriptHeight = scale.toDevice(kScriptEditorHeight);
    Canvas& canvas = mView.canvas();
    return placeCellEditor(request, [&](const ScreenRect& inside) {
        const SIZE size = canvas.measureText(inside, text);
        return std::pair<int32_t, int32_t>{size.cx, size.cy};
    });
}

void MainWindow::openEditor(bool startEmpty) {
    if (!mCellEditor.window()) return;
    const CellRange range = effectiveRange(mSelection, mModel);
    if (range.firstRow > range.lastRow || range.firstCol > range.lastCol) return;  // no cells to edit
    mView.ensureVisible(range.firstRow, range.firstCol);
    invalidate();

    const std::u16string text = startEmpty ? std::u16string() : mModel.getText(range.firstRow, range.firstCol);
    const CellKind kind = mModel.cellAt(range.firstRow, range.firstCol).kind();  // Text outside the table
    const CellEditorPlacement placement = editorPlacement(startEmpty, kind, text);
    mCellEditor.setFontHeight(rnd(mSettings.cellFontHeight * mView.scale()));
    mCellEditor.setRendererMode(placement.rendererMode);
    mCellEditor.setScrollBars(placement.large);
    mCellEditor.setGutter(placement.large);
    mCellEditor.place(placement.rect);
    // The caret goes to the end of the text, where the user goes on typing.
    mCellEditor.setText(text);
    ShowWindow(mCellEditor.window(), SW_SHOW);
    SetFocus(mCellEditor.window());
}

// A text typed or pasted into the editor grows it, as far as the window allows, so that every line
// shows. An editor with scroll bars (a script's, or a large one) stays as it is and scrolls.
void MainWindow::fitEditorToText() {
    HWND editor = mCellEditor.window();
    if (!editor || !IsWindowVisible(editor) || mCellEditor.core().gutter) return;
    RECT shown{};
    GetWindowRect(editor, &shown);
    MapWindowPoints(nullptr, mWindow, reinterpret_cast<POINT*>(&shown), 2);
    const ScreenRect current{shown.left, shown.top, shown.right - 1, shown.bottom - 1};
    const ScreenRect grown =
        grownEditorRect(current, editorPlacement(false, CellKind::Text, mCellEditor.text()).rect);
    if (grown != current) mCellEditor.place(grown);
}

// Ctrl held as Enter commits is a series fill.
void MainWindow::commitEdit(int key, const std::u16string& text) {
    storeEdit(key, text, GetKeyState(VK_CONTROL) < 0);
}

void MainWindow::storeEdit(int key, const std::u16string& text, bool seriesFill) {
    if (mClosingEditor || !mWindow) return;
    mClosingEditor = true;
    if (auto command = commitCommand(mModel, mSelection, mCellEditor.rendererMode(), text, seriesFill))
        mCommands.execute(std::move(command));
    ShowWindow(mCellEditor.window(), SW_HIDE);
    invalidate();
    SetFocus(mWindow);
    // Enter moves down and Tab right (Shift: up and left); a focus loss stays where it is.
    const bool shift = GetKeyState(VK_SHIFT) < 0;
    if (auto moved = selectionAfterCommit(mSelection, key, shift, mModel.rowCount(), mModel.colCount())) {
        mSelection = *moved;
        mView.ensureVisible(moved->currentRow, moved->currentCol);
        invalidate();
    }
    mClosingEditor = false;
}

// A menu command or the close box while a cell is being edited: the text is stored as a focus loss
// would store it, before the command runs. So the save question of New, Open, a page load, Append
// and closing knows that the table changed, the user's typing is never dropped without asking, and
// Undo takes back that edit like any other. The editor never outlives the table it was opened on.
// A command key pressed in the editor comes here too: its Ctrl (Ctrl+S) is no series fill.
void MainWindow::commitOpenEdit() {
    HWND editor = mCellEditor.window();
    if (!editor || !IsWindowVisible(editor)) return;
    const std::u16string text = mCellEditor.text();  // a copy: the commit hides the editor
    storeEdit(0, text, false);
}

void MainWindow::cancelEdit() {
    if (mClosingEditor) return;
    mClosingEditor = true;
    ShowWindow(mCellEditor.window(), SW_HIDE);
    invalidate();
    if (mWindow) SetFocus(mWindow);
    mClosingEditor = false;
}

void MainWindow::placeComposition() {
    const ScreenRect block = mView.blockScreenRect(mSelection);
    placeImeComposition(mWindow, block.left, block.bottom);
}
