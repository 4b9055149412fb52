// Dialog 129, the split: how to cut the table (rows per part or number of parts) and the path the
// parts are named after; OK writes the parts.
#include "win32/MainWindow.h"
#include "app/SplitDialog.h"
#include "win32/DialogText.h"
#include "win32/InterfaceLanguage.h"
#include "resource.h"

namespace {

// Names the control that gets the focus after a refusal. Any field other than Rows and Parts falls
// to the path box.
int fieldId(SplitField field) {
    switch (field) {
        case SplitField::Rows: return IDC_SPLIT_ROWS;
        case SplitField::Parts: return IDC_SPLIT_PARTS;
        default: return IDC_SPLIT_PATH;
    }
}
}  // namespace

INT_PTR CALLBACK MainWindow::splitProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        SetWindowLongPtrW(dialog, DWLP_USER, lParam);
        auto* grid = reinterpret_cast<MainWindow*>(lParam);
        centreOverParent(dialog);
        CheckDlgButton(dialog, IDC_SPLIT_KEEP_HEADER, BST_CHECKED);
        // Ticks the last button of the id range and clears the rest, so the dialog starts out
        // splitting by number of parts.
        CheckRadioButton(dialog, IDC_SPLIT_BY_ROWS, IDC_SPLIT_BY_PARTS, IDC_SPLIT_BY_PARTS);
        setDialogItemText(dialog, IDC_SPLIT_PATH, proposedSplitPath(grid->mDocument.currentPath()));
        return TRUE;
    }
    if (message != WM_COMMAND) return FALSE;
    auto* grid = reinterpret_cast<MainWindow*>(GetWindowLongPtrW(dialog, DWLP_USER));
    switch (LOWORD(wParam)) {
        case IDCANCEL: EndDialog(dialog, IDCANCEL); return TRUE;
        case IDC_SPLIT_BROWSE:
            if (auto chosen = grid->mPrompts->chooseSplitPath(grid->mDocument.dialogFolder())) {
                grid->mDocument.choseInDialog(*chosen);
                setDialogItemText(dialog, IDC_SPLIT_PATH, *chosen);
            }
            return TRUE;
        case IDOK: {
            const bool byRows = IsDlgButtonChecked(dialog, IDC_SPLIT_BY_ROWS) == BST_CHECKED;
            const std::u16string path = dialogItemText(dialog, IDC_SPLIT_PATH);
            // Both number fields are handed over with byRows telling which one is meant. The
            // single input.number that comes back is therefore rows per part or number of parts,
            // and splitTable needs the same byRows to read it.
            const SplitInput input = checkSplitInput(byRows, dialogItemText(dialog, IDC_SPLIT_ROWS),
                                                     dialogItemText(dialog, IDC_SPLIT_PARTS), path);
            // A refused input keeps the dialog open with everything typed still in place, and the
            // focus moves to the field at fault.
            if (!input.refusal.empty()) {
                grid->mPrompts->showMessage(input.refusal, u"Tabvane");
                SetFocus(GetDlgItem(dialog, fieldId(input.field)));
                return TRUE;
            }
            const bool keepHeader = IsDlgButtonChecked(dialog, IDC_SPLIT_KEEP_HEADER) == BST_CHECKED;
            // EndDialog does not destroy the dialog until this procedure returns, so the split
            // still runs inside this message. It works from values already copied out of the
            // controls.
            EndDialog(dialog, IDOK);
            grid->mDocument.splitTable(path, keepHeader, byRows, input.number);
            return TRUE;
        }
        default: return FALSE;
    }
}

void MainWindow::showSplitDialog() {
    // The dialog's result is not needed, since splitProc has already done the split by the time
    // this returns.
    interfaceDialogBox(mInstance, IDD_SPLIT, mWindow, splitProc, reinterpret_cast<LPARAM>(this));
}
