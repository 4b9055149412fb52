// The main window's find commands, and the find and replace dialogs' fields, status and messages.
#include "win32/FindDialogWindows.h"

#include "platform/WideText.h"
#include "win32/DialogText.h"
#include "win32/MainWindow.h"
#include "win32/InterfaceLanguage.h"
#include "resource.h"

namespace {
// Carries out the find and replace commands, whether they come from the menu or from a dialog's
// buttons: both end in run(), which searches or edits the table and then updates the view and the
// status line. The two dialogs share mOptions. Controls are read into it on a dialog's commands
// and written from it whenever a dialog is shown, so settings carry over from one to the other.
// While controls are being made or filled, mShowingFields keeps their notifications from
// overwriting the options.
bool visible(HWND window) { return window && IsWindowVisible(window); }
}  // namespace

// ---------------------------------------------------------------- MainWindow's part

void MainWindow::onFindCommand(int id) {
    // Made by the first command of any kind, so Find Next works with the options' initial values
    // before a dialog has ever been opened.
    if (!mFindDialogs) mFindDialogs = std::make_unique<FindDialogWindows>(*this);
    switch (id) {
        case IDM_FIND: mFindDialogs->run(FindAction::ShowFind); break;
        case IDM_REPLACE: mFindDialogs->run(FindAction::ShowReplace); break;
        case IDM_FIND_NEXT: mFindDialogs->run(FindAction::FindNext); break;
        case IDM_FIND_PREVIOUS: mFindDialogs->run(FindAction::FindPrevious); break;
        case IDM_REPLACE_NEXT: mFindDialogs->run(FindAction::ReplaceNext); break;
        case IDM_REPLACE_ALL: mFindDialogs->run(FindAction::ReplaceAll); break;
        default: break;
    }
}

// Null until the dialog asked for has been shown once; after that the handle stays, even while the
// dialog is hidden.
HWND MainWindow::findDialog(bool replace) const { return mFindDialogs ? mFindDialogs->dialog(replace) : nullptr; }

// Lets the open dialogs handle keys such as Tab, Enter and Esc. True means the message has been
// dealt with and must not be translated or dispatched again. The filter pop-up is asked first.
bool MainWindow::isModelessDialogMessage(MSG* msg) {
    if (HWND popup = filterPopupWindow(); popup && IsDialogMessageW(popup, msg)) return true;
    return mFindDialogs && mFindDialogs->isDialogMessage(msg);
}

// ---------------------------------------------------------------- the dialogs

FindDialogWindows::~FindDialogWindows() {
    // A dialog may already have gone together with its owner, the main window, hence the IsWindow
    // test.
    for (HWND dialog : {mFind, mReplace})
        if (dialog && IsWindow(dialog)) {
            // Clears the pointer first, so that messages sent during DestroyWindow do not reach
            // this half-destroyed object.
            SetWindowLongPtrW(dialog, DWLP_USER, 0);
            DestroyWindow(dialog);
        }
}

bool FindDialogWindows::isDialogMessage(MSG* msg) {
    for (HWND dialog : {mFind, mReplace})
        if (visible(dialog) && IsDialogMessageW(dialog, msg)) return true;
    return false;
}

// Gathers the controls into a record and lets readFindFields turn it into options. The find dialog
// has no replacement box, so there replaceText stays unset, which differs from an empty
// replacement.
void FindDialogWindows::readFields(HWND dialog) {
    FindDialogFields fields;
    fields.findText = dialogItemText(dialog, IDC_FIND_TEXT);
    if (dialog == mReplace) fields.replaceText = dialogItemText(dialog, IDC_REPLACE_TEXT);
    fields.wholeCell = IsDlgButtonChecked(dialog, IDC_FIND_WHOLE_CELL) == BST_CHECKED;
    fields.matchCase = IsDlgButtonChecked(dialog, IDC_FIND_MATCH_CASE) == BST_CHECKED;
    fields.wrap = IsDlgButtonChecked(dialog, IDC_FIND_WRAP) == BST_CHECKED;
    fields.normal = IsDlgButtonChecked(dialog, IDC_FIND_MODE_NORMAL) == BST_CHECKED;
    fields.extended = IsDlgButtonChecked(dialog, IDC_FIND_MODE_EXTENDED) == BST_CHECKED;
    fields.regex = IsDlgButtonChecked(dialog, IDC_FIND_MODE_REGEX) == BST_CHECKED;
    readFindFields(fields, mOptions);
}

void FindDialogWindows::showFields(HWND dialog) {
    const FindDialogFields fields = fieldsOf(mOptions, dialog == mReplace);
    // Setting the texts notifies the dialog; those notifications must not read half-set controls.
    mShowingFields = true;
    SetDlgItemTextW(dialog, IDC_FIND_TEXT, wide(fields.findText));
    if (fields.replaceText) SetDlgItemTextW(dialog, IDC_REPLACE_TEXT, wide(*fields.replaceText));
    CheckDlgButton(dialog, IDC_FIND_WHOLE_CELL, fields.wholeCell ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(dialog, IDC_FIND_MATCH_CASE, fields.matchCase ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(dialog, IDC_FIND_WRAP, fields.wrap ? BST_CHECKED : BST_UNCHECKED);
    // Regex wins over extended and extended over normal, so normal is also the choice when no flag
    // is set.
    const int mode = fields.regex ? IDC_FIND_MODE_REGEX : fields.extended ? IDC_FIND_MODE_EXTENDED : IDC_FIND_MODE_NORMAL;
    CheckRadioButton(dialog, IDC_FIND_MODE_NORMAL, IDC_FIND_MODE_REGEX, mode);
    // CheckRadioButton works on an id range; the extended button's id lies outside it.
    CheckDlgButton(dialog, IDC_FIND_MODE_EXTENDED, fields.extended ? BST_CHECKED : BST_UNCHECKED);
    mShowingFields = false;
}

// Hides the other dialog, makes this one if needed, fills it and shows it. The reference makes the
// new handle land in mFind or mReplace itself; if creation fails it stays null and the next
// command tries again.
void FindDialogWindows::show(bool replace) {
    HWND& dialog = replace ? mReplace : mFind;
    HWND other = replace ? mFind : mReplace;
    if (visible(other)) ShowWindow(other, SW_HIDE);
    if (!dialog) {
        // Controls being made notify the dialog; its options are not read back until they are set.
        mShowingFields = true;
        dialog = createInterfaceDialog(GetModuleHandleW(nullptr), replace ? IDD_REPLACE : IDD_FIND,
                                    mGrid.window(), dialogProc, reinterpret_cast<LPARAM>(this));
        mShowingFields = false;
        if (!dialog) return;
        centreOverParent(dialog);
    }
    // Done on each showing, not just after creation, because the options may have changed through
    // the other dialog.
    showFields(dialog);
    ShowWindow(dialog, SW_SHOW);
    HWND text = GetDlgItem(dialog, IDC_FIND_TEXT);
    SetFocus(text);
    // Selects the whole text, so that typing replaces the previous search.
    SendMessageW(text, EM_SETSEL, 0, -1);
}

// The dialog that is visible decides which status line is used. When statusAfter returns nothing,
// the old text stays.
void FindDialogWindows::showStatus(FindAction action, const FindOutcome& find, const FindOutcome& replaced) {
    const StatusLine line = statusLineFor(visible(mFind), visible(mReplace));
    const std::optional<std::u16string> status = statusAfter(action, line, find, replaced);
    if (status) SetDlgItemTextW(line == StatusLine::Replace ? mReplace : mFind, IDC_FIND_STATUS, wide(*status));
}

void FindDialogWindows::followSelection() {
    const Selection& s = mGrid.selection();
    // Only the first cell of the selection is brought into view.
    mGrid.view().ensureVisible(s.firstRow, s.firstCol);
    InvalidateRect(mGrid.window(), nullptr, FALSE);
}

// Each action reads mOptions as it stands; onCommand brings it up to date before calling here,
// while a menu command uses what was last stored. The search functions get the grid's own
// selection, the same object followSelection reads afterwards.
void FindDialogWindows::run(FindAction action) {
    Table& model = mGrid.model();
    Selection& selection = mGrid.selection();
    switch (action) {
        case FindAction::ShowFind: show(false); return;
        case FindAction::ShowReplace: show(true); return;
        case FindAction::FindNext:
        case FindAction::FindPrevious: {
            const FindOutcome outcome = action == FindAction::FindNext ? findNext(model, selection, mOptions)
                                                                       : findPrevious(model, selection, mOptions);
            if (outcome.found) followSelection();
            showStatus(action, outcome);
            return;
        }
        // Counting is not given the selection, so there is nothing to scroll to or repaint.
        case FindAction::Count: showStatus(action, countMatches(model, mOptions)); return;
        case FindAction::ReplaceNext: {
            const ReplaceOutcome outcome = replaceNext(model, mGrid.commands(), selection, mOptions);
            if (outcome.find.found) followSelection();
            // Repaints even when no further match was found, since the replacement may still have
            // changed a cell. The two outcomes are reported separately for that reason.
            InvalidateRect(mGrid.window(), nullptr, FALSE);
            showStatus(action, outcome.find, outcome.replace);
            return;
        }
        case FindAction::ReplaceAll:
            // The replacement is finished before the status is set and the grid repainted; the
            // view is not scrolled.
            showStatus(action, replaceAll(model, mGrid.commands(), selection, mOptions));
            InvalidateRect(mGrid.window(), nullptr, FALSE);
            return;
    }
}

// WM_INITDIALOG only stores the object's pointer; show() fills the controls once creation has
// returned. Messages that arrive before the pointer is set, or after the destructor has cleared
// it, get the default handling.
INT_PTR CALLBACK FindDialogWindows::dialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        SetWindowLongPtrW(dialog, DWLP_USER, lParam);
        return TRUE;
    }
    auto* dialogs = reinterpret_cast<FindDialogWindows*>(GetWindowLongPtrW(dialog, DWLP_USER));
    if (!dialogs) return FALSE;
    if (message == WM_CLOSE) {
        // Closing only hides the dialog, so its handle remains valid for the next show().
        ShowWindow(dialog, SW_HIDE);
        return TRUE;
    }
    if (message == WM_COMMAND) return dialogs->onCommand(dialog, wParam);
    return FALSE;
}

INT_PTR FindDialogWindows::onCommand(HWND dialog, WPARAM wParam) {
    // During creation this matters for mReplace too: it is not assigned yet, so readFields would
    // take the replace dialog for the find dialog.
    if (mShowingFields) return TRUE;
    // Runs for every notification, not just buttons. Typing or ticking a box therefore updates the
    // options at once, and a button acts on what is on screen.
    readFields(dialog);
    switch (LOWORD(wParam)) {
        // Esc arrives here as well; the fields have been read by now, so hiding loses nothing.
        case IDCANCEL: ShowWindow(dialog, SW_HIDE); return TRUE;
        case IDC_FIND_NEXT: run(FindAction::FindNext); return TRUE;
        case IDC_FIND_PREVIOUS: run(FindAction::FindPrevious); return TRUE;
        case IDC_FIND_COUNT: run(FindAction::Count); return TRUE;
        case IDC_REPLACE_ONE: run(FindAction::ReplaceNext); return TRUE;
        case IDC_REPLACE_ALL: run(FindAction::ReplaceAll); return TRUE;
        // Edits and option clicks end here, with their new values already stored.
        default: return FALSE;
    }
}
