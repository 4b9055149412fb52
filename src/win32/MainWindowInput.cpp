// The grid's mouse, keys and clipboard: the window's messages become calls of GridInteraction,
// whose answers are carried out here (the drag line, commands, repaints, the title figures).
#include "win32/MainWindow.h"

#include "win32/PrivateMessages.h"
#include "app/CommandTable.h"
#include "commands/CellEdit.h"
#include "commands/DeleteCells.h"
#include "commands/SetTableSize.h"
#include "commands/SetSizes.h"
#include "commands/ClipboardText.h"
#include "model/LongWork.h"
#include "win32/CanvasMetrics.h"
#include "resource.h"

#include <cstring>
#include <memory>

namespace {
// The grid's cell font at zoom 1 on a 96-DPI screen, as the fitting of widths and heights
// measures text: the sizes it finds are the table's, whatever the screen. The canvas gets the
// scaled header font back afterwards: the layout measures the row numbers in it.
class CellFontMeasurer : public CanvasMetrics {
public:
    CellFontMeasurer(Canvas& canvas, const GridSettings& settings, const GridLayout& view)
        : CanvasMetrics(canvas), mCanvas(canvas), mSettings(settings), mScale(view.scale()),
          mDpi(view.dpiScale().dpi()) {
        mCanvas.setDpi(kBaseDpi);
        mCanvas.setFont(settings.cellFontHeight, settings.headerFontFace);
    }
    ~CellFontMeasurer() {
        mCanvas.setDpi(mDpi);
        mCanvas.setFont(rnd(mSettings.headerFontHeight * mScale), mSettings.headerFontFace);
    }
    CellFontMeasurer(const CellFontMeasurer&) = delete;
    CellFontMeasurer& operator=(const CellFontMeasurer&) = delete;

private:
    Canvas& mCanvas;
    const GridSettings& mSettings;
    double mScale;
    int mDpi;
};

// The figures of one statistics round, carried by the posted message to the window.
struct PostedStatistics {
    uint64_t round;
    std::u16string text;
};

bool held(int key) { return GetKeyState(key) < 0; }
}  // namespace

// ---------------------------------------------------------------- the mouse

void MainWindow::showCursor() { SetCursor(LoadCursorW(nullptr, MAKEINTRESOURCEW(mSettings.cursorId))); }

void MainWindow::invertDragLine(bool rows, int32_t position) {
    // Straight onto the window, not into the back buffer: a second inversion at the same place
    // takes it away again.
    const ScreenRect band = dragLineBand(rows, position,
                                         {mClient.left, mClient.top, mClient.right, mClient.bottom});
    if (HDC dc = GetDC(mWindow)) {
        PatBlt(dc, band.left, band.top, band.right - band.left, band.bottom - band.top, DSTINVERT);
        ReleaseDC(mWindow, dc);
    }
}

void MainWindow::onButtonDown(POINT point) {
    // A focused in-place editor commits its text when it loses the focus here.
    SetFocus(mWindow);
    mPressPoint = point;
    ClientToScreen(mWindow, &mPressPoint);
    const ButtonDownResult result = mInteraction.buttonDown(point.x, point.y, held(VK_SHIFT));
    if (result.drawDragLine) invertDragLine(mSettings.mouseMode == MouseMode::RowBorder, mSettings.dragLast);
    if (result.repaint) invalidate();
    if (result.restartStatistics) restartStatistics();
    showCursor();
}

void MainWindow::onMouseMove(POINT point) {
    const MouseMoveResult result = mInteraction.mouseMove(point.x, point.y);
    if (result.moveDragLine) {
        const bool rows = mSettings.mouseMode == MouseMode::RowBorder;
        invertDragLine(rows, result.erasedLine);
        invertDragLine(rows, mSettings.dragLast);
    }
    if (result.repaint) invalidate();
    if (result.restartStatistics) restartStatistics();
    showCursor();
}

void MainWindow::onButtonUp(POINT screenPoint) {
    const bool samePlace = screenPoint.x == mPressPoint.x && screenPoint.y == mPressPoint.y;
    const int32_t line = mSettings.dragLast;
    const ButtonUpResult result = mInteraction.buttonUp(samePlace);
    if (result.eraseDragLine) invertDragLine(result.rows, line);
    if (result.resize) run(setSizes(mModel, mSelection, result.rows, result.index, result.size));
    if (result.openFilter) openFilterPopup(result.filterColumn);
    if (result.repaint) invalidate();
}

void MainWindow::onDoubleClick(POINT point) {
    const DoubleClickResult result = mInteraction.doubleClick(point.x, point.y);
    switch (result.kind) {
        case DoubleClickResult::FitColumns:
        case DoubleClickResult::FitRows: {
            CellFontMeasurer measurer(mView.canvas(), mSettings, mView);
            if (result.kind == DoubleClickResult::FitColumns)
                run(fitColumnWidths(mModel, mSelection, result.first, result.last, measurer));
            else
                run(fitRowHeights(mModel, mSelection, result.first, result.last, measurer));
            break;
        }
        case DoubleClickResult::GrowTable: run(setTableSize(mModel, mSelection, result.rows, result.cols)); break;
        case DoubleClickResult::OpenEditor: openEditor(false); break;
        case DoubleClickResult::Nothing: break;
    }
}

// ---------------------------------------------------------------- the keys

void MainWindow::onKeyDown(int key) {
    const KeyAction action = keyAction(key, held(VK_CONTROL), held(VK_MENU), held(VK_SHIFT));
    if (action == KeyAction::None) return;
    if (mInteraction.move(action)) {
        invalidate();
        if (selectsWithKeys(action)) restartStatistics();
        return;
    }
    // Keys of features the program does not have yet reach onCommand, which ignores them.
    if (const int id = commandOfGridKey(action)) onCommand(id);
}

// ---------------------------------------------------------------- the clipboard

void MainWindow::copySelection() { copyToClipboard(); }

bool MainWindow::copyToClipboard() {
    std::u16string text;
    {
        LongWork work(mModel);
        text = copiedText(mModel, mSelection, &work);
        // A stopped copy leaves the clipboard as it was.
        if (work.stopped()) return false;
    }
    if (!OpenClipboard(mWindow)) return false;
    EmptyClipboard();
    bool copied = false;
    const size_t bytes = (text.size() + 1) * sizeof(char16_t);
    if (HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes)) {
        if (void* target = GlobalLock(memory)) {
            std::memcpy(target, text.c_str(), bytes);
            GlobalUnlock(memory);
            copied = SetClipboardData(CF_UNICODETEXT, memory) != nullptr;
            if (!copied) GlobalFree(memory);
        } else {
            GlobalFree(memory);
        }
    }
    CloseClipboard();
    return copied;
}

// The cells go only once they are on the clipboard: a stopped or failed copy deletes nothing.
void MainWindow::cutSelection() {
    if (copyToClipboard()) run(deleteSelection(mModel, mSelection));
}

void MainWindow::pasteClipboard() {
    if (!OpenClipboard(mWindow)) return;
    std::u16string text;
    if (HANDLE memory = GetClipboardData(CF_UNICODETEXT)) {
        if (const auto* data = static_cast<const char16_t*>(GlobalLock(memory))) {
            // Up to the terminating zero, but never past the end of the block.
            const size_t limit = GlobalSize(memory) / sizeof(char16_t);
            size_t length = 0;
            while (length < limit && data[length] != 0) ++length;
            text.assign(data, length);
            GlobalUnlock(memory);
        }
    }
    CloseClipboard();
    run(pasteText(mModel, mSelection, text, held(VK_CONTROL)));
}

// ---------------------------------------------------------------- the title figures

void MainWindow::stopStatistics() {
    mStatistics.stop();
    ++mStatisticsRound;
}

void MainWindow::restartStatistics() {
    stopStatistics();
    const uint64_t round = mStatisticsRound;
    HWND window = mWindow;
    mStatistics.restart(mModel, mSelection, [round, window](std::u16string text) {
        // The text travels with the message: nothing is shared with the user-interface thread.
        auto* posted = new PostedStatistics{round, std::move(text)};
        if (!PostMessageW(window, kMsgMainWindowNotice, kNoticeTitleChanged, reinterpret_cast<LPARAM>(posted))) delete posted;
    });
}

void MainWindow::showStatistics(LPARAM posted) {
    std::unique_ptr<PostedStatistics> figures(reinterpret_cast<PostedStatistics*>(posted));
    if (figures->round == mStatisticsRound) mDocument.updateTitle(figures->text);
}
