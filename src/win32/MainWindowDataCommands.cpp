// The application's data commands: sort with its scheme dialog, delete duplicates with its dialog,
// and the help page. A single cell stands for its column in both.
#include "win32/MainWindow.h"

#include "app/DataDialogs.h"
#include "app/HelpPage.h"
#include "operations/ChoiceLists.h"
#include "operations/DeleteDuplicates.h"
#include "operations/SortRows.h"
#include "platform/Platform.h"
#include "platform/SharedLibrary.h"
#include "platform/WideText.h"
#include "resource.h"
#include "win32/CheckList.h"
#include "win32/InterfaceLanguage.h"
#include "win32/WindowDpi.h"
#include "texts/UiText.h"

#include <shellapi.h>

namespace {

// ShellExecute returns a value above this when it started something to show the document.
constexpr INT_PTR kShellExecuteFailed = 32;

// ---------------------------------------------------------------- sort scheme (131)

// A sort with nothing beside the column has no question about it: the dialog keeps only the header
// box and its buttons, moved up to where the question began.
void leaveOutExpandQuestion(HWND dialog) {
    auto placeOf = [dialog](int id) {
        RECT box{};
        GetWindowRect(GetDlgItem(dialog, id), &box);
        MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&box), 2);
        return box;
    };
    const int shift = placeOf(IDC_SORT_HEADER).top - placeOf(IDC_SORT_FOUND_DATA).top;
    // Hidden and disabled: neither the focus nor a key may reach them.
    for (int id : {IDC_SORT_FOUND_DATA, IDC_SORT_CHOOSE, IDC_SORT_EXPAND, IDC_SORT_SELECTION_ONLY}) {
        ShowWindow(GetDlgItem(dialog, id), SW_HIDE);
        EnableWindow(GetDlgItem(dialog, id), FALSE);
    }
    for (int id : {IDC_SORT_HEADER, IDOK, IDCANCEL}) {
        const RECT box = placeOf(id);
        SetWindowPos(GetDlgItem(dialog, id), nullptr, box.left, box.top - shift, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    RECT frame{};
    GetWindowRect(dialog, &frame);
    SetWindowPos(dialog, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top - shift,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void showHeaderChoice(HWND dialog, const SortSchemeChoice& choice) {
    CheckDlgButton(dialog, IDC_SORT_HEADER, choice.header() ? BST_CHECKED : BST_UNCHECKED);
}

INT_PTR CALLBACK sortSchemeProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        SetWindowLongPtrW(dialog, DWLP_USER, lParam);
        const auto* choice = reinterpret_cast<SortSchemeChoice*>(lParam);
        if (choice->asksExpand())
            CheckRadioButton(dialog, IDC_SORT_EXPAND, IDC_SORT_SELECTION_ONLY, IDC_SORT_EXPAND);
        else
            leaveOutExpandQuestion(dialog);
        showHeaderChoice(dialog, *choice);
        centreOverParent(dialog);
        return TRUE;
    }
    auto* choice = reinterpret_cast<SortSchemeChoice*>(GetWindowLongPtrW(dialog, DWLP_USER));
    if (!choice || message != WM_COMMAND) return FALSE;
    const bool expandChecked = IsDlgButtonChecked(dialog, IDC_SORT_EXPAND) == BST_CHECKED;
    switch (LOWORD(wParam)) {
        case IDC_SORT_EXPAND:
        case IDC_SORT_SELECTION_ONLY:
            choice->chooseExpand(expandChecked);
            showHeaderChoice(dialog, *choice);
            return TRUE;
        case IDC_SORT_HEADER:
            choice->chooseHeader(IsDlgButtonChecked(dialog, IDC_SORT_HEADER) == BST_CHECKED);
            return TRUE;
        case IDOK:
        case IDCANCEL:
            // The buttons as they stand are the answer.
            choice->chooseExpand(expandChecked);
            choice->chooseHeader(IsDlgButtonChecked(dialog, IDC_SORT_HEADER) == BST_CHECKED);
            EndDialog(dialog, sortSchemeResult(LOWORD(wParam) == IDOK, choice->expand()));
            return TRUE;
        default: return FALSE;
    }
}

// ---------------------------------------------------------------- delete duplicates (148)

// The dialog's state: what the key-column list starts from, the list itself, whether it names the
// columns by their headers, and the choice when the dialog ends with its button.
struct DuplicateDialog {
    const Table& model;
    const Selection& selection;
    std::unique_ptr<CheckList> columns;
    bool headerNames = false;
    DuplicateChoice choice;
};

// The key-column list: the program's own check-box list, placed where the dialog leaves room for it.
void createKeyColumnList(HWND dialog, DuplicateDialog& state) {
    RECT client{};
    GetClientRect(dialog, &client);
    state.columns = std::make_unique<CheckList>();
    const DpiScale scale = windowScale(dialog);  // the list's insets are 96-DPI pixels
    if (!state.columns->create(dialog, scale.toDevice(6), scale.toDevice(55), client.right - scale.toDevice(11),
                               client.bottom - scale.toDevice(110)))
        return;
    SetWindowLongPtrW(state.columns->window(), GWLP_ID, IDC_DEDUP_COLUMN_LIST);
    const int32_t headerRow = keyColumnHeaderRow(state.model, state.selection);
    state.columns->itemText = [&state, headerRow](const CheckListItem& item) {
        return keyColumnItemText(item, state.model, state.headerNames ? headerRow : 0);
    };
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
    if (LOWORD(wParam) == IDC_DEDUP_HEADER) {
        state->headerNames = IsDlgButtonChecked(dialog, IDC_DEDUP_HEADER) == BST_CHECKED;
        if (state->columns) state->columns->refresh();
        return TRUE;
    }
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
    const Selection scope = selectionToSort(mSelection);
    bool expand = false;
    SortHeader header = SortHeader::Detect;
    if (sortAsksExpand(scope)) {
        SortSchemeChoice choice(sortQuestion(mModel, scope));
        const INT_PTR ended = interfaceDialogBox(mInstance, IDD_SORT_SCHEME, mWindow, sortSchemeProc,
                                              reinterpret_cast<LPARAM>(&choice));
        const std::optional<bool> chosen = sortExpandFrom(static_cast<int>(ended));
        if (!chosen) return;
        expand = *chosen;
        header = choice.sortHeader();
    }
    run(::sortSelection(mModel, scope, ascending, expand, header));
}

// ---------------------------------------------------------------- delete duplicates

void MainWindow::deleteDuplicates() {
    const Selection scope = selectionToDeduplicate(mModel, mSelection);
    DuplicateDialog state{mModel, scope, nullptr, false, {}};
    const INT_PTR ended = interfaceDialogBox(mInstance, IDD_DELETE_DUPLICATES, mWindow,
                                          duplicatesProc, reinterpret_cast<LPARAM>(&state));
    if (ended != 1) return;
    auto command = ::deleteDuplicates(mModel, scope, state.choice);
    if (!command) return;  // the table is locked: no change and no message
    const int64_t deleted = command->deleted(), kept = command->kept();
    run(std::move(command));
    mPrompts->showMessage(duplicateResultText(deleted, kept), uiText(u"删除重复"));
    invalidate();
}

// ---------------------------------------------------------------- help

void MainWindow::openHelp() {
    const std::u16string page =
        mHelpPage.empty() ? interfaceHelpPagePath(platform::programFolder(), u'\\', platform::fileExists) : mHelpPage;
    const auto opened = reinterpret_cast<INT_PTR>(ShellExecuteW(mWindow, L"open", wide(page), nullptr, nullptr, SW_SHOWNORMAL));
    if (opened <= kShellExecuteFailed) mPrompts->showMessage(helpPageFailureText(page), u"Tabvane");
}
