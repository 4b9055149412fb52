// The application's data commands: sort with its scheme dialog, delete duplicates with its dialog,
// and the help page.
#include "win32/MainWindow.h"

#include "app/DataDialogs.h"
#include "app/HelpPage.h"
#include "operations/DeleteDuplicates.h"
#include "operations/SortRows.h"
#include "platform/SharedLibrary.h"
#include "platform/WideText.h"
#include "resource.h"
#include "win32/CheckList.h"

#include <shellapi.h>

namespace {

// ShellExecute returns a value above this when it started something to show the document.
constexpr INT_PTR kShellExecuteFailed = 32;

// ---------------------------------------------------------------- sort scheme (131)

INT_PTR CALLBACK sortSchemeProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    if (message == WM_INITDIALOG) {
        centreOverParent(dialog);
        CheckRadioButton(dialog, IDC_SORT_EXPAND, IDC_SORT_SELECTION_ONLY, IDC_SORT_EXPAND);
        return TRUE;
    }
    if (message == WM_COMMAND && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)) {
        EndDialog(dialog, sortSchemeResult(LOWORD(wParam) == IDOK, IsDlgButtonChecked(dialog, IDC_SORT_EXPAND)));
        return TRUE;
    }
    return FALSE;
}

// ---------------------------------------------------------------- delete duplicates (148)

// The dialog's state: what the key-column list starts from, the list itself, and the choice when
// the dialog ends with its button.
struct DuplicateDialog {
    const Table& model;
    const Selection& selection;
    std::unique_ptr<CheckList> columns;
    DuplicateChoice choice;
};

// The key-column list: the program's own check-box list, placed where the dialog leaves room for it.
void createKeyColumnList(HWND dialog, DuplicateDialog& state) {
    RECT client{};
    GetClientRect(dialog, &client);
    state.columns = std::make_unique<CheckList>();
    if (!state.columns->create(dialog, 6, 55, client.right - 11, client.bottom - 110)) return;
    SetWindowLongPtrW(state.columns->window(), GWLP_ID, IDC_DEDUP_COLUMN_LIST);
    state.columns->itemText = keyColumnItemText;
    setUpKeyColumnList(state.columns->model(), state.model, state.selection);
    state.columns->refresh();
}

INT_PTR CALLBACK duplicatesProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        SetWindowLongPtrW(dialog, DWLP_USER, lParam);
        auto* state = reinterpret_cast<DuplicateDialog*>(lParam);
        centreOverParent(dialog);
        CheckRadioButton(dialog, IDC_DEDUP_EXPAND, IDC_DEDUP_SELECTION_ONLY, IDC_DEDUP_EXPAND);
        createKeyColumnList(dialog, *state);
        return TRUE;
    }
    auto* state = reinterpret_cast<DuplicateDialog*>(GetWindowLongPtrW(dialog, DWLP_USER));
    if (!state || message != WM_COMMAND) return FALSE;
    if (LOWORD(wParam) == IDOK) {
        const std::vector<CheckListItem> none;
        state->choice = duplicateChoiceFrom(IsDlgButtonChecked(dialog, IDC_DEDUP_EXPAND) == BST_CHECKED,
                                            IsDlgButtonChecked(dialog, IDC_DEDUP_HEADER) == BST_CHECKED,
                                            IsDlgButtonChecked(dialog, IDC_DEDUP_MATCH_CASE) == BST_CHECKED,
                                            state->columns ? state->columns->model().items : none);
        EndDialog(dialog, 1);
        return TRUE;
    }
    if (LOWORD(wParam) == IDCANCEL) {  // Escape or the close box: nothing happens
        EndDialog(dialog, 0);
        return TRUE;
    }
    return FALSE;
}

}  // namespace

// ---------------------------------------------------------------- sort

void MainWindow::sortSelection(bool ascending) {
    if (isSingleCell(mSelection)) return;
    bool expand = false;
    if (sortAsksExpand(mSelection)) {
        const INT_PTR ended =
            DialogBoxParamW(mInstance, MAKEINTRESOURCEW(IDD_SORT_SCHEME), mWindow, sortSchemeProc, 0);
        const std::optional<bool> chosen = sortExpandFrom(static_cast<int>(ended));
        if (!chosen) return;
        expand = *chosen;
    }
    run(::sortSelection(mModel, mSelection, ascending, expand));
}

// ---------------------------------------------------------------- delete duplicates

void MainWindow::deleteDuplicates() {
    if (isSingleCell(mSelection)) return;
    DuplicateDialog state{mModel, mSelection, nullptr, {}};
    const INT_PTR ended = DialogBoxParamW(mInstance, MAKEINTRESOURCEW(IDD_DELETE_DUPLICATES), mWindow,
                                          duplicatesProc, reinterpret_cast<LPARAM>(&state));
    if (ended != 1) return;
    auto command = ::deleteDuplicates(mModel, mSelection, state.choice);
    if (!command) return;  // the table is locked: no change and no message
    const int64_t deleted = command->deleted(), kept = command->kept();
    run(std::move(command));
    mPrompts->showMessage(duplicateResultText(deleted, kept), u"删除重复");
    invalidate();
}

// ---------------------------------------------------------------- help

void MainWindow::openHelp() {
    const std::u16string page = mHelpPage.empty() ? helpPagePath(platform::programFolder(), u'\\') : mHelpPage;
    const auto opened = reinterpret_cast<INT_PTR>(ShellExecuteW(mWindow, L"open", wide(page), nullptr, nullptr, SW_SHOWNORMAL));
    if (opened <= kShellExecuteFailed) mPrompts->showMessage(helpPageFailureText(page), u"Tabvane");
}
