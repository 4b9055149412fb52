// 数据 → 比较…: the file and key-column choice, the marks on the grid, F7 / Shift+F7 and clearing.
// What is compared and told is decided in app/TableComparer.
#include "win32/MainWindow.h"

#include "app/TableComparer.h"
#include "resource.h"
#include "win32/CheckList.h"
#include "win32/InterfaceLanguage.h"
#include "win32/WindowDpi.h"

namespace {

// The dialog's state: the table the list names the columns of, the list, and the keys chosen.
struct CompareDialog {
    const Table& model;
    std::unique_ptr<CheckList> columns;
    std::vector<int32_t> keyColumns;
};

// The list sits between the line of text above it and the buttons below it.
constexpr int kListLeft = 6, kListTop = 28, kListMarginRight = 11, kListMarginBottom = 48;

INT_PTR CALLBACK compareKeysProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        SetWindowLongPtrW(dialog, DWLP_USER, lParam);
        auto* state = reinterpret_cast<CompareDialog*>(lParam);
        centreOverParent(dialog);
        RECT client{};
        GetClientRect(dialog, &client);
        state->columns = std::make_unique<CheckList>();
        const DpiScale scale = windowScale(dialog);
        if (state->columns->create(dialog, scale.toDevice(kListLeft), scale.toDevice(kListTop),
                                   client.right - scale.toDevice(kListMarginRight),
                                   client.bottom - scale.toDevice(kListTop + kListMarginBottom))) {
            SetWindowLongPtrW(state->columns->window(), GWLP_ID, IDC_COMPARE_COLUMN_LIST);
            state->columns->itemText = [state](const CheckListItem& item) {
                return compareKeyItemText(item, state->model);
            };
            setUpCompareKeyList(state->columns->model(), state->model);
            state->columns->refresh();
        }
        return TRUE;
    }
    auto* state = reinterpret_cast<CompareDialog*>(GetWindowLongPtrW(dialog, DWLP_USER));
    if (!state || message != WM_COMMAND) return FALSE;
    if (LOWORD(wParam) == IDOK) {
        if (state->columns) state->keyColumns = compareKeyColumnsFrom(state->columns->model().items);
        EndDialog(dialog, IDOK);
        return TRUE;
    }
    if (LOWORD(wParam) == IDCANCEL) {
        EndDialog(dialog, IDCANCEL);
        return TRUE;
    }
    return FALSE;
}

}  // namespace

void MainWindow::compareWithFile() {
    // The other file, which may be the open table's own file: its version as saved on disk.
    const std::optional<std::u16string> path = mPrompts->chooseFileToOpen(mDocument.dialogFolder());
    if (!path) return;
    mDocument.choseInDialog(*path);
    CompareDialog state{mModel, nullptr, {}};
    const INT_PTR ended = interfaceDialogBox(mInstance, IDD_COMPARE_KEYS, mWindow, compareKeysProc,
                                          reinterpret_cast<LPARAM>(&state));
    if (ended != IDOK) return;
    if (!::compareWithFile(mModel, *path, state.keyColumns, mComparison, *mPrompts)) return;
    mComparedStamp = tableStamp();
    mView.setComparisonMarks(&mComparison);
    // The marks are on screen before the summary box covers part of them.
    invalidate();
    UpdateWindow(mWindow);
    tellComparison(mComparison, *mPrompts);
}

void MainWindow::nextDifference() { goToDifference(true); }
void MainWindow::previousDifference() { goToDifference(false); }

void MainWindow::goToDifference(bool forward) {
    dropStaleComparison();
    const std::optional<GridPosition> next =
        mComparison.nextDifference({mSelection.currentRow, mSelection.currentCol}, forward);
    if (!next) {
        MessageBeep(MB_OK);  // no difference that way
        return;
    }
    mView.goTo(next->row, next->col);
    invalidate();
}

void MainWindow::clearComparison() {
    mComparison.clear();
    mView.setComparisonMarks(nullptr);
    invalidate();
}

MainWindow::TableStamp MainWindow::tableStamp() const {
    const std::vector<Command*>& undo = mCommands.undoStack();
    return {mModel.rowCount(), mModel.colCount(), mModel.textBytes(), undo.size(), mCommands.redoStack().size(),
            undo.empty() ? nullptr : undo.back()};
}

void MainWindow::dropStaleComparison() {
    if (mComparison.active() && tableStamp() != mComparedStamp) {
        mComparison.clear();
        mView.setComparisonMarks(nullptr);
    }
}
